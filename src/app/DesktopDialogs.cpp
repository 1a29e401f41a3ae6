/*
 * Shows the modal Qt dialog that fits the kind of request and returns the answer as a list of
 * strings, which is empty when the user cancels.
 */
#include "app/DesktopDialogs.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>

#include "playlist/TURLEntryForm.h"

QStringList DesktopDialogs::ask(Ask kind, QWidget* parent, const QString& folder, const QString& filter) {
  // Qt's dialogs report Cancel as an empty name; the callers want no name.
  const auto one = [](const QString& s) { return s.isEmpty() ? QStringList() : QStringList{s}; };
  switch (kind) {
    case Ask::OpenMany: return QFileDialog::getOpenFileNames(parent, QString(), folder, filter);
    case Ask::OpenOne: return one(QFileDialog::getOpenFileName(parent, QString(), folder, filter));
    case Ask::Directory: return one(QFileDialog::getExistingDirectory(parent, "Select Directory", folder));
    // The dialog does not ask before an existing file is chosen, so the returned name may belong
    // to one.
    case Ask::Save:
      return one(QFileDialog::getSaveFileName(parent, QString(), folder, filter, nullptr,
                                              QFileDialog::DontConfirmOverwrite));
    // Here folder carries the message text, and there is nothing to return.
    case Ask::Warning:
      QMessageBox::warning(parent, QStringLiteral("Korvo Multimedia Player"), folder);
      return {};
    case Ask::Url: {
      TURLEntryForm form(parent);
      QString typed;
      // The typed text arrives by signal while exec runs, so the connection has to be made before
      // it.
      QObject::connect(&form, &TURLEntryForm::OkButtonClick, [&](const QString& t) { typed = t; });
      if (form.exec() != QDialog::Accepted) return {};
      return {typed};
    }
  }
  return {};
}
