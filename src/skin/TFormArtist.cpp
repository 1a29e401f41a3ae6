#include "skin/TFormArtist.h"

#include <QMouseEvent>

#include "skin/TNKImageForm.h"

TFormArtist::TFormArtist() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
  setWindowTitle("About the Artist");
  iArtist_ = TNKImageForm::forSkin(this, "iArtist");
  iArtist_->Loaded();
  connect(iArtist_, &TNKImageForm::mousePressed, this, &QWidget::hide);
}

void TFormArtist::popUp() {
  show();
  raise();
}
