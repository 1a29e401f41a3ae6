// korvo-gallery: the skinned controls on one window, with their built-in
// pictures, for looking at them while working on them. Not part of the
// player.
#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QTimer>

#include "controls/TClearButton.h"
#include "controls/TEZLabel.h"
#include "controls/TRDText.h"
#include "controls/TSlider.h"
#include "skin/TNKImageForm.h"

namespace {

// Stands in for a skin's button picture: one flat colour with the caption in white at its centre.
QImage face(QSize s, QColor c, const QString& text) {
  QImage img(s, QImage::Format_RGB32);
  img.fill(c);
  QPainter p(&img);
  p.setPen(Qt::white);
  p.drawText(img.rect(), Qt::AlignCenter, text);
  return img;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget w;
  w.setWindowTitle("Korvo controls");
  w.resize(420, 260);
  w.setAutoFillBackground(true);
  QPalette pal = w.palette();
  pal.setColor(QPalette::Window, QColor(200, 200, 200));
  w.setPalette(pal);

  // Also the context object of the connections below, so they end with the label they write to.
  auto* value = new QLabel(&w);
  value->setGeometry(10, 230, 300, 20);
  auto* horz = new TSlider(&w);
  horz->setGeometry(10, 10, 200, 30);
  auto* vert = new TSlider(&w);
  vert->setOrientation(TSlider::soVertical);
  vert->setGeometry(220, 10, 30, 150);
  vert->setMinValue(-40);
  vert->setMaxValue(40);
  vert->setIncrement(5);
  // Both sliders share one handler. Each connection captures its own slider by value, and the
  // orientation tells which of them is reported.
  for (TSlider* s : {horz, vert})
    QObject::connect(s, &TSlider::OnChange, value, [value, s] {
      const char* which = s->orientation() == TSlider::soHorizontal ? "horizontal" : "vertical";
      value->setText(QString("%1 = %2").arg(which).arg(s->Value()));
    });

  auto* button = new TClearButton(&w);
  button->move(10, 60);
  button->setPicNormal(face(QSize(60, 22), QColor(60, 60, 80), "Play"));
  button->setPicPushed(face(QSize(60, 22), QColor(20, 120, 60), "Play"));
  QObject::connect(button, &TClearButton::OnClick, value, [value] { value->setText("clicked"); });

  const TEZLabel::T3DEffect effects[] = {TEZLabel::Normal3d, TEZLabel::Resit3d, TEZLabel::Raised3d, TEZLabel::Shadowed3d};
  // Each label is 48 pixels wide on a step of 50, which leaves 2 between them. The count has to
  // match the effects array.
  for (int i = 0; i < 4; ++i) {
    auto* l = new TEZLabel(&w);
    l->setGeometry(10 + i * 50, 100, 48, 16);
    l->setAStyle3D(effects[i]);
    l->setCaption(" 00:01:05");
  }

  auto* text = new TRDText(&w);
  text->setGeometry(10, 130, 180, 17);
  TRDFont f;
  f.font.setPixelSize(11);
  f.FontShadow.Active = true;
  text->setRDFont(f);
  text->setText({"A scrolling track name, as the main window shows it"});
  auto* scroll = new QTimer(&w);
  QObject::connect(scroll, &QTimer::timeout, text, [text] {
    // Moves the text 2 pixels left a tick until it has wholly left on that side, then puts it just
    // beyond the right edge. A text 300 wide in the 180 pixel control goes down to -300, and the
    // next tick sets 180.
    const int x = text->OffsetX() > -text->textWidth() ? text->OffsetX() - 2 : text->width();
    text->setOffsetX(x);
  });
  scroll->start(54);

  // A shaped window of its own: a disc with a hole.
  QWidget shaped(nullptr, Qt::Window | Qt::FramelessWindowHint);
  auto* shaper = TNKImageForm::forSkin(&shaped, "shaper");
  shaper->MoveForm = true;
  QImage disc(120, 120, QImage::Format_RGB32);
  // Fuchsia marks the pixels to be cut away, as in the skins' own pictures.
  disc.fill(0xFFFF00FF);
  {
    // The painter has its own block so that it is finished before the picture is handed over. It
    // draws without antialiasing, because blended edge pixels would no longer be exactly fuchsia.
    // The second, fuchsia ellipse makes the hole.
    QPainter p(&disc);
    p.setBrush(QColor(40, 60, 90));
    p.setPen(Qt::NoPen);
    p.drawEllipse(0, 0, 119, 119);
    p.setBrush(QColor(255, 0, 255));
    p.drawEllipse(45, 45, 30, 30);
  }
  shaper->setPicture(disc);
  shaper->Loaded();
  shaped.move(460, 40);

  w.show();
  shaped.show();
  return app.exec();
}
