#pragma once

#include <QDialog>
#include <QStringList>

#include "platform/ClassesRoot.h"

class QCheckBox;
class QGroupBox;
class QPushButton;

// "Set Korvo as Default Player": nine extensions with check boxes, written
// as this program's on "Set As Default" (ClassesRoot). Created at start-up
// and kept for the run, so the boxes stay as the user left them; only the
// start-up check unticks them. UI thread only.
class TfSetAsDefault : public QDialog {
  Q_OBJECT
 public:
  // program: the full path of the running program, as the class runs it.
  TfSetAsDefault(ClassesRoot root, QString program, QWidget* parent = nullptr);

  // The nine, in the dialog's (and the registering's) order.
  static const QStringList& extensions();
  QCheckBox* box(const QString& extension) const;
  QCheckBox* cbStartup;

  // Registering: the class, then each ticked extension; the dialog closes.
  void btnDefaultClick();
  // Checking: true when something is not this program's; the boxes of the
  // extensions that are not are unticked.
  bool check();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  ClassesRoot root_;
  QString program_;
  QList<QCheckBox*> boxes_;
  QGroupBox* group_ = nullptr;
  QPushButton* btnDefault_ = nullptr;
  QPushButton* btnCancel_ = nullptr;
  bool fitted_ = false;
};
