/*
 * Builds a modal dialog with one text field and two buttons. Ok hands the text out through
 * OkButtonClick and accepts; Cancel only rejects.
 */
#include "playlist/TURLEntryForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TURLEntryForm::TURLEntryForm(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
  setWindowTitle("Enter Location");
  setModal(true);
  auto* v = new QVBoxLayout(this);
  auto* label = new QLabel("URL or ICECAST Server:", this);
  label->setObjectName("Label1");
  v->addWidget(label);
  URLEdit = new QLineEdit(this);
  URLEdit->setObjectName("URLEdit");
  URLEdit->setMinimumWidth(320);
  v->addWidget(URLEdit);
  auto* row = new QHBoxLayout();
  row->addStretch();
  auto* ok = new QPushButton("Ok", this);
  ok->setObjectName("OkButton");
  ok->setDefault(true);
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("CancelButton");
  row->addWidget(ok);
  row->addWidget(cancel);
  v->addLayout(row);
  connect(ok, &QPushButton::clicked, this, [this] {
    // The text goes out as typed, neither trimmed nor checked, so an empty field emits an empty
    // string.
    emit OkButtonClick(URLEdit->text());
    accept();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // Comes last because sizeHint() counts only what the layout already holds.
  setFixedSize(sizeHint());
}
