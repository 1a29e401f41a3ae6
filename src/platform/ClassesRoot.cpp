#include "platform/ClassesRoot.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>

#include "platform/AtomicFile.h"
#include "platform/IniFile.h"

namespace {

constexpr const char* kDefaults = "Default Applications";

// Types the shared MIME database has never held, named as other players
// name them.
QString ourType(const QString& extension) {
  if (extension == QLatin1String(".vqf")) return QStringLiteral("audio/x-vqf");
  if (extension == QLatin1String(".cda")) return QStringLiteral("application/x-cda");
  return "audio/x-korvo-" + extension.mid(1);
}

QString xmlEscaped(QString s) {
  return s.replace('&', "&amp;").replace('<', "&lt;").replace('>', "&gt;").replace('"', "&quot;");
}

// The value of key in the [Desktop Entry] group of a desktop file's text.
QString desktopValue(const QByteArray& text, const QByteArray& key) {
  bool inEntry = false;
  for (const QByteArray& raw : text.split('\n')) {
    const QByteArray line = raw.trimmed();
    if (line.startsWith('[')) {
      inEntry = line == "[Desktop Entry]";
      continue;
    }
    if (inEntry && line.startsWith(key + '=')) return QString::fromUtf8(line.mid(key.size() + 1));
  }
  return QString();
}

}  // namespace

ClassesRoot::Folders ClassesRoot::Folders::fromEnvironment() {
  Folders f;
  f.dataHome = qEnvironmentVariable("XDG_DATA_HOME");
  if (f.dataHome.isEmpty()) f.dataHome = QDir::homePath() + "/.local/share";
  f.configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (f.configHome.isEmpty()) f.configHome = QDir::homePath() + "/.config";
  return f;
}

QString ClassesRoot::desktopFilePath() const { return folders_.dataHome + "/applications/" + kDesktopFile; }
QString ClassesRoot::mimeAppsPath() const { return folders_.configHome + "/mimeapps.list"; }
QString ClassesRoot::mimePackagePath() const { return folders_.dataHome + "/mime/packages/korvo.xml"; }

QString ClassesRoot::mimeTypeOf(const QString& extension) {
  static QMimeDatabase db;
  const QList<QMimeType> known = db.mimeTypesForFileName("x" + extension.toLower());
  for (const QMimeType& t : known)
    if (t.name() != ourType(extension)) return t.name();
  return ourType(extension.toLower());
}

QString ClassesRoot::execLine(const QString& program) {
  // The path is quoted only when it holds a character the desktop entry
  // rules reserve: xdg-mime takes the Exec line's first word as it
  // stands, quotes and all, and passes over an entry whose program it
  // then cannot find.
  static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
  const bool needsQuotes = std::any_of(program.begin(), program.end(), [](QChar c) { return reserved.contains(c); });
  QString line = program;
  if (needsQuotes) {
    // Inside the double quotes of an argument, ", `, $ and \ are escaped
    // with a backslash; then the desktop file's string escapes the
    // backslashes once more.
    QString quoted;
    for (const QChar c : program) {
      if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
      quoted += c;
    }
    quoted.replace('\\', QLatin1String("\\\\"));
    line = '"' + quoted + '"';
  }
  // A % is a field code there, itself written %%: a program in a folder
  // named "100% Music" would otherwise be started with a file in its path.
  line.replace('%', QLatin1String("%%"));
  return line + " %F";
}

QByteArray ClassesRoot::desktopEntry(const QString& program, const QStringList& mimeTypes) {
  QByteArray out = "[Desktop Entry]\n"
                   "Type=Application\n"
                   "Name=Korvo Multimedia Player\n"
                   "GenericName=Audio Player\n"
                   "Comment=Play MP3 and VQF files, tracker modules, WAV, MIDI, audio CDs and internet radio\n"
                   "Icon=korvo\n";
  out += "Exec=" + execLine(program).toUtf8() + "\n";
  out += "TryExec=" + program.toUtf8() + "\n";
  out += "Terminal=false\n"
         "Categories=AudioVideo;Audio;Player;\n"
         "Keywords=mp3;music;radio;skin;playlist;\n";
  out += "MimeType=" + mimeTypes.join(';').toUtf8() + ";\n";
  return out;
}

QStringList ClassesRoot::mimeTypesOf(const QStringList& extensions) {
  QStringList types;
  for (const QString& e : extensions) {
    const QString t = mimeTypeOf(e);
    // A zip or rar archive may hold a module, but archives are not the
    // player's to open: the desktop keeps its archive tool for them.
    if (t == QLatin1String("application/zip") || t.startsWith(QLatin1String("application/vnd.rar")) ||
        t == QLatin1String("application/x-rar"))
      continue;
    if (!types.contains(t)) types << t;
  }
  return types;
}

bool ClassesRoot::registerClass(const QString& program, const QStringList& allExtensions, QString* error) {
  const QStringList types = mimeTypesOf(allExtensions);
  bool ok = writeMimePackage(allExtensions, error);
  QDir().mkpath(folders_.dataHome + "/applications");
  QString why;
  if (!AtomicFile::write(desktopFilePath(), desktopEntry(program, types), &why)) {
    ok = false;
    if (error) *error = why;
  }
  return ok;
}

bool ClassesRoot::registerExtension(const QString& extension, QString* error) {
  QDir().mkpath(folders_.configHome);
  IniFile list(mimeAppsPath());
  if (list.writeString(kDefaults, mimeTypeOf(extension), kDesktopFile)) return true;
  if (error) *error = list.lastError();
  return false;
}

bool ClassesRoot::classMatches(const QString& program) const {
  QFile f(desktopFilePath());
  if (!f.open(QIODevice::ReadOnly)) return false;
  return desktopValue(f.readAll(), "Exec") == execLine(program);
}

bool ClassesRoot::extensionMatches(const QString& extension) const {
  const IniFile list(mimeAppsPath());
  // Telling an extension's type loads the desktop's whole MIME database
  // (and the regular expressions of its globs), which a player that was
  // never made the default, asked at each start, would keep for nothing.
  if (!list.contents().contains(kDesktopFile)) return false;
  const QString value = list.readString(kDefaults, mimeTypeOf(extension), QString());
  return value.split(';', Qt::SkipEmptyParts).value(0).trimmed() == QLatin1String(kDesktopFile);
}

bool ClassesRoot::writeMimePackage(const QStringList& extensions, QString* error) {
  QStringList lacking;
  for (const QString& e : extensions) {
    const QString t = mimeTypeOf(e);
    if (t == ourType(e) && !lacking.contains(e)) lacking << e;
  }
  if (lacking.isEmpty()) return true;
  QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
  for (const QString& e : lacking) {
    xml += "  <mime-type type=\"" + xmlEscaped(ourType(e)).toUtf8() + "\">\n";
    xml += "    <comment>" + xmlEscaped(e.mid(1).toUpper()).toUtf8() + " audio (Korvo)</comment>\n";
    xml += "    <glob pattern=\"*" + xmlEscaped(e).toUtf8() + "\"/>\n";
    xml += "  </mime-type>\n";
  }
  xml += "</mime-info>\n";
  QDir().mkpath(QFileInfo(mimePackagePath()).absolutePath());
  QString why;
  if (!AtomicFile::write(mimePackagePath(), xml, &why)) {
    if (error) *error = why;
    return false;
  }
  // The database is compiled from the packages; without the tool (no
  // shared-mime-info) the package waits for the next update of the system's.
  const QString tool = QStandardPaths::findExecutable("update-mime-database");
  if (tool.isEmpty()) return true;
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(tool, {folders_.dataHome + "/mime"});
  if (!p.waitForFinished(20000) || p.exitCode() != 0) {
    if (error) *error = "update-mime-database: " + QString::fromLocal8Bit(p.readAll()).trimmed();
    return false;
  }
  return true;
}
