/*
 * A frameless dialog filled by one image control, which gives the window its shape and size and
 * closes it when pressed.
 */
#include "skin/TFormArtist.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>

#include "skin/TNKImageForm.h"

TFormArtist::TFormArtist()
    : QDialog(nullptr, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName("FormArtist");
  setWindowTitle("About the Artist");
  iArtist_ = TNKImageForm::forSkin(this, "iArtist");
  // Until this call the control doesn't know its window, and rendering does nothing.
  iArtist_->Loaded();
  connect(iArtist_, &TNKImageForm::mousePressed, this, &QDialog::reject);
}

void TFormArtist::showEvent(QShowEvent* e) {
  // A dialog without a screen of its own falls back to the primary one.
  if (const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen())
    move(s->geometry().center() - QPoint(width() / 2, height() / 2));
  QDialog::showEvent(e);
}
