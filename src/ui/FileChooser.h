#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// The file dialogs of the main and playlist windows. Each returns what the
// user chose, or nothing (an empty list or text) when the dialog was
// cancelled; callers must treat nothing as "do nothing". The open dialogs
// start in OpenDir and remember the folder of what was chosen.
// UI thread only.
class FileChooser {
 public:
  virtual ~FileChooser() = default;

  // The open dialogs' folder (key "OpenDir").
  QString OpenDir;

  QStringList chooseMedia(QWidget* parent);
  QString choosePlaylist(QWidget* parent);
  QString chooseDirectory(QWidget* parent);
  // Where to save a playlist, starting in saveDir; the file need not exist
  // and is not asked about when it does.
  QString choosePlaylistToSave(QWidget* parent, const QString& saveDir);

 protected:
  enum class Ask { OpenMany, OpenOne, Directory, Save };
  // One dialog. The real one is QFileDialog; tests answer for the user.
  virtual QStringList ask(Ask kind, QWidget* parent, const QString& folder, const QString& filter) = 0;

 private:
  void remember(const QString& chosen);
};

// The desktop's own file dialogs.
class DialogFileChooser : public FileChooser {
 protected:
  QStringList ask(Ask kind, QWidget* parent, const QString& folder, const QString& filter) override;
};
