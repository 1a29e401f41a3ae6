#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// Where the player registers itself as the program that opens a kind of
// file, the freedesktop way (what the classes root of the registry is to
// the Windows shell):
// - the class: a desktop entry "korvo.desktop" in $XDG_DATA_HOME/applications
//   whose Exec runs this program (quoted, with %F) and whose MimeType lists
//   every type the player takes;
// - an extension's key: the default application of its MIME type in
//   $XDG_CONFIG_HOME/mimeapps.list ([Default Applications]), every other
//   line of that file kept as it was, the file replaced atomically;
// - types the shared MIME database does not know (".vqf", ".cda", …): a
//   MIME package of ours in $XDG_DATA_HOME/mime/packages, compiled with
//   update-mime-database.
// UI thread (it runs update-mime-database and waits for it).
class ClassesRoot {
 public:
  struct Folders {
    QString dataHome, configHome;
    // $XDG_DATA_HOME and $XDG_CONFIG_HOME, or their defaults under $HOME.
    static Folders fromEnvironment();
  };

  explicit ClassesRoot(Folders folders) : folders_(std::move(folders)) {}

  static constexpr const char* kDesktopFile = "korvo.desktop";
  // The MIME type of a file extension (".mp3"): the shared MIME database's
  // when it knows the extension, else one of ours.
  static QString mimeTypeOf(const QString& extension);
  // The desktop entry's Exec value for a program: its full path in double
  // quotes (", `, $ and \ escaped, then every backslash doubled, as desktop
  // files read them), then %F.
  static QString execLine(const QString& program);
  // The types of extensions, each once, in order.
  static QStringList mimeTypesOf(const QStringList& extensions);
  // The desktop entry for program, offering every type of mimeTypes.
  static QByteArray desktopEntry(const QString& program, const QStringList& mimeTypes);

  // Registering: the class, then the defaults of the extensions given.
  // False with *error when something could not be written (what could be
  // is written all the same).
  bool registerClass(const QString& program, const QStringList& allExtensions, QString* error);
  bool registerExtension(const QString& extension, QString* error);

  // Checking: the class runs this program; an extension's type opens with
  // the class.
  bool classMatches(const QString& program) const;
  bool extensionMatches(const QString& extension) const;

  QString desktopFilePath() const;
  QString mimeAppsPath() const;
  QString mimePackagePath() const;

 private:
  // The types of extensions the database lacks, in our package.
  bool writeMimePackage(const QStringList& extensions, QString* error);

  Folders folders_;
};
