#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QDialog;
class QWidget;

// The file and location dialogs of the main and playlist windows. Each
// returns what the user chose, or nothing (an empty list or text, nullopt)
// when the dialog was cancelled; callers must treat nothing as "do
// nothing". The open dialogs start in OpenDir and remember the folder of
// what was chosen. UI thread only.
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
  // "Enter Location": the text as typed when Ok was pressed (it may be
  // empty), nullopt for Cancel.
  std::optional<QString> chooseUrl(QWidget* parent);
  // A warning the user must read before the program goes on (a failed
  // save at close); waits for Ok.
  void warn(QWidget* parent, const QString& text) { ask(Ask::Warning, parent, text, {}); }
  // A question the user answers before the program goes on: true for yes.
  bool confirm(QWidget* parent, const QString& question) { return !ask(Ask::Confirm, parent, question, {}).isEmpty(); }
  // Opens one of the player's own dialogs modally over its parent and
  // returns at once (the dialog acts on its own buttons). Tests record it
  // instead of showing it.
  virtual void openModal(QDialog& dialog);

 protected:
  // Warning and Confirm: folder carries the message; Confirm answers a
  // non-empty list for yes.
  enum class Ask { OpenMany, OpenOne, Directory, Save, Url, Warning, Confirm };
  // One dialog: what it returned, an empty list for Cancel. The desktop's
  // dialogs in the player; tests answer for the user.
  virtual QStringList ask(Ask kind, QWidget* parent, const QString& folder, const QString& filter) = 0;

 private:
  void remember(const QString& chosen);
};
