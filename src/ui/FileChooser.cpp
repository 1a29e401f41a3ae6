/*
 * Each chooser makes one call to the virtual ask and reduces the list it answers to what its
 * caller needs; only chooseMedia and choosePlaylist move OpenDir afterwards.
 */
#include "ui/FileChooser.h"

#include <QDialog>
#include <QFileInfo>

#include "playback/EngineRegistry.h"
#include "ui/WindowHints.h"

namespace {
QString firstOf(const QStringList& l) { return l.isEmpty() ? QString() : l.first(); }
}  // namespace

// open() does not wait, so the dialog must outlive this call.
void FileChooser::openModal(QDialog& dialog) {
  WindowHints::keepAboveThePlayer(dialog);
  dialog.open();
}

void FileChooser::remember(const QString& chosen) {
  // A cancel arrives here as empty text and leaves OpenDir alone; "/music/a/b.mp3" makes it
  // "/music/a".
  if (!chosen.isEmpty()) OpenDir = QFileInfo(chosen).absolutePath();
}

QStringList FileChooser::chooseMedia(QWidget* parent) {
  QStringList files = ask(Ask::OpenMany, parent, OpenDir, EngineRegistry::openDialogFilter());
  // Empty names go first, so files.first() below is a real choice.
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

std::optional<QString> FileChooser::chooseUrl(QWidget* parent) {
  const QStringList typed = ask(Ask::Url, parent, {}, {});
  // firstOf would not do here: it gives the same empty text for Cancel (no entry) and for Ok on an
  // empty box (one empty entry).
  if (typed.isEmpty()) return std::nullopt;
  return typed.first();
}
