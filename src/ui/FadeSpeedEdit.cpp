/*
 * Turns what is typed or stepped in a line edit into the fader's two rates: the key filter just
 * rewrites the text, and the textChanged that follows checks the range and sets the rates.
 */
#include "ui/FadeSpeedEdit.h"

#include <QKeyEvent>
#include <QLineEdit>

#include "ui/TFader.h"

FadeSpeedEdit::FadeSpeedEdit(QLineEdit* edit, TFader* fader, QObject* parent)
    : QObject(parent), edit_(edit), fader_(fader) {
  connect(edit_, &QLineEdit::textChanged, this, &FadeSpeedEdit::eBlendRateChange);
  edit_->installEventFilter(this);
}

void FadeSpeedEdit::eBlendRateChange() {
  const QString text = edit_->text();
  if (text.trimmed().isEmpty()) return edit_->setText("0");
  bool ok = false;
  const int v = text.trimmed().toInt(&ok);
  if (!ok) return;
  // setText fires textChanged, which runs this method again inside the call: 300 becomes "255",
  // and that inner run sets both rates.
  if (v >= 256) return edit_->setText("255");
  if (v < 0) return edit_->setText("0");
  fader_->setBlendRate(v);
  fader_->setDisolvRate(v);
}

bool FadeSpeedEdit::eventFilter(QObject* o, QEvent* e) {
  if (o == edit_ && e->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    // Text that is no number counts as 0, so Up gives 1.
    const int v = edit_->text().trimmed().toInt();
    if (key == Qt::Key_Up) edit_->setText(QString::number(v + 1));
    if (key == Qt::Key_Down) edit_->setText(QString::number(v - 1));
  }
  return QObject::eventFilter(o, e);
}
