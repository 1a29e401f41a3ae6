#pragma once

#include <QDialog>

class QLineEdit;

// "Enter Location": a URL or ICECAST server for the playlist.
class TURLEntryForm : public QDialog {
  Q_OBJECT
 public:
  explicit TURLEntryForm(QWidget* parent = nullptr);
  QLineEdit* URLEdit = nullptr;

 signals:
  // Ok was pressed; the dialog closes after the handlers ran.
  void OkButtonClick(const QString& text);
};
