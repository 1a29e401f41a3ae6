#include "ui/FileChooser.h"

#include <QFileDialog>
#include <QFileInfo>

#include "playback/EngineRegistry.h"

namespace {
QString firstOf(const QStringList& l) { return l.isEmpty() ? QString() : l.first(); }
}  // namespace

void FileChooser::remember(const QString& chosen) {
  if (!chosen.isEmpty()) OpenDir = QFileInfo(chosen).absolutePath();
}

QStringList FileChooser::chooseMedia(QWidget* parent) {
  QStringList files = ask(Ask::OpenMany, parent, OpenDir, EngineRegistry::openDialogFilter());
  files.removeAll(QString());
  if (!files.isEmpty()) remember(files.first());
  return files;
}

QString FileChooser::choosePlaylist(QWidget* parent) {
  const QString file = firstOf(ask(Ask::OpenOne, parent, OpenDir, EngineRegistry::playlistFilter()));
  remember(file);
  return file;
}

QString FileChooser::chooseDirectory(QWidget* parent) { return firstOf(ask(Ask::Directory, parent, OpenDir, {})); }

QString FileChooser::choosePlaylistToSave(QWidget* parent, const QString& saveDir) {
  return firstOf(ask(Ask::Save, parent, saveDir, EngineRegistry::playlistFilter()));
}

QStringList DialogFileChooser::ask(Ask kind, QWidget* parent, const QString& folder, const QString& filter) {
  switch (kind) {
    case Ask::OpenMany: return QFileDialog::getOpenFileNames(parent, QString(), folder, filter);
    case Ask::OpenOne: return {QFileDialog::getOpenFileName(parent, QString(), folder, filter)};
    case Ask::Directory: return {QFileDialog::getExistingDirectory(parent, "Select Directory", folder)};
    case Ask::Save:
      return {QFileDialog::getSaveFileName(parent, QString(), folder, filter, nullptr,
                                           QFileDialog::DontConfirmOverwrite)};
  }
  return {};
}
