/*
 * Runs each question of the chooser as a dialog that blocks until it is answered, and returns the
 * answer as a list of strings. The four file questions share one helper, which builds the dialog,
 * lets a small callback set its mode and reads the selection; the message boxes and the URL form
 * are built in place. Each dialog gets its stacking hint before exec(), since nothing after that
 * call runs until the dialog has closed.
 */
#include "app/DesktopDialogs.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>

#include "playlist/TURLEntryForm.h"
#include "ui/WindowHints.h"

namespace {

// A file dialog made here rather than by Qt's static functions, so it can
// be kept above a player that stays on top of the other windows.
QStringList fileDialog(QWidget* parent, const QString& title, const QString& folder, const QString& filter,
                       const std::function<void(QFileDialog&)>& kind) {
  QFileDialog d(parent, title, folder, filter);
  kind(d);
  WindowHints::keepAboveThePlayer(d);
  // Cancel is no name at all.
  if (d.exec() != QDialog::Accepted) return {};
  QStringList chosen = d.selectedFiles();
  // Can leave the list empty even after an accepted dialog, which then reads the same as Cancel.
  chosen.removeAll(QString());
  return chosen;
}

}  // namespace

QStringList DesktopDialogs::ask(Ask kind, QWidget* parent, const QString& folder, const QString& filter) {
  // QStringList::first() must not be called on an empty list, and a cancelled dialog gives one.
  const auto first = [](const QStringList& l) { return l.isEmpty() ? QStringList() : QStringList{l.first()}; };
  switch (kind) {
    case Ask::OpenMany:
      return fileDialog(parent, QString(), folder, filter, [](QFileDialog& d) {
        d.setFileMode(QFileDialog::ExistingFiles);
      });
    case Ask::OpenOne:
      return first(fileDialog(parent, QString(), folder, filter, [](QFileDialog& d) {
        d.setFileMode(QFileDialog::ExistingFile);
      }));
    case Ask::Directory:
      return first(fileDialog(parent, "Select Directory", folder, QString(), [](QFileDialog& d) {
        d.setFileMode(QFileDialog::Directory);
        d.setOption(QFileDialog::ShowDirsOnly);
      }));
    case Ask::Save:
      return first(fileDialog(parent, QString(), folder, filter, [](QFileDialog& d) {
        d.setAcceptMode(QFileDialog::AcceptSave);
        d.setFileMode(QFileDialog::AnyFile);
        // Choosing an existing file returns its name with no question from Qt, so a caller that
        // minds overwriting has to ask for itself.
        d.setOption(QFileDialog::DontConfirmOverwrite);
      }));
    case Ask::Warning: {
      // For the two message boxes, folder carries the text to show, not a path.
      QMessageBox box(QMessageBox::Warning, QStringLiteral("Korvo Multimedia Player"), folder, QMessageBox::Ok, parent);
      WindowHints::keepAboveThePlayer(box);
      box.exec();
      return {};
    }
    case Ask::Confirm: {
      QMessageBox box(QMessageBox::Question, QStringLiteral("Korvo Multimedia Player"), folder,
                      QMessageBox::Save | QMessageBox::Cancel, parent);
      box.setDefaultButton(QMessageBox::Cancel);
      WindowHints::keepAboveThePlayer(box);
      // Closing the box or pressing Escape counts as Cancel and gives the empty list.
      return box.exec() == QMessageBox::Save ? QStringList{QStringLiteral("yes")} : QStringList();
    }
    case Ask::Url: {
      TURLEntryForm form(parent);
      WindowHints::keepAboveThePlayer(form);
      QString typed;
      QObject::connect(&form, &TURLEntryForm::OkButtonClick, [&](const QString& t) { typed = t; });
      if (form.exec() != QDialog::Accepted) return {};
      return {typed};
    }
  }
  return {};
}
