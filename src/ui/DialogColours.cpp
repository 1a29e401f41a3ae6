#include "ui/DialogColours.h"

#include <QApplication>
#include <QEvent>
#include <QPixmapCache>
#include <QWidget>
#include <cmath>

namespace DialogColours {

namespace {

double luminance(const QColor& c) { return 0.2126 * c.redF() + 0.7152 * c.greenF() + 0.0722 * c.blueF(); }

QColor mix(const QColor& a, const QColor& b, double t) {
  return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
                          float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

}  // namespace

QPalette paletteFor(const QColor& background, const QColor& textIn) {
  const bool dark = luminance(background) < 0.5;
  QColor text = textIn;
  if (!text.isValid() || std::abs(luminance(text) - luminance(background)) < 0.3) text = dark ? Qt::white : Qt::black;
  // Lines, frames and buttons a step away from the background, on the side
  // of the text so they show.
  const QColor button = mix(background, text, 0.12);
  QPalette p;
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    const QColor fore = g == QPalette::Disabled ? mix(background, text, 0.45) : text;
    p.setColor(g, QPalette::Window, background);
    p.setColor(g, QPalette::Base, mix(background, text, 0.05));  // fields stand out a little
    p.setColor(g, QPalette::AlternateBase, mix(background, text, 0.06));
    p.setColor(g, QPalette::Button, button);
    p.setColor(g, QPalette::WindowText, fore);
    p.setColor(g, QPalette::Text, fore);
    p.setColor(g, QPalette::ButtonText, fore);
    p.setColor(g, QPalette::BrightText, text);
    p.setColor(g, QPalette::PlaceholderText, mix(background, text, 0.5));
    p.setColor(g, QPalette::Highlight, g == QPalette::Disabled ? button : text);
    p.setColor(g, QPalette::HighlightedText, background);
    p.setColor(g, QPalette::Light, mix(button, text, 0.3));
    p.setColor(g, QPalette::Midlight, mix(button, text, 0.15));
    p.setColor(g, QPalette::Mid, mix(background, text, 0.3));
    p.setColor(g, QPalette::Dark, mix(background, Qt::black, 0.4));
    p.setColor(g, QPalette::Shadow, mix(background, Qt::black, 0.7));
    p.setColor(g, QPalette::Link, mix(text, dark ? QColor(Qt::cyan) : QColor(Qt::blue), 0.4));
    p.setColor(g, QPalette::ToolTipBase, background);
    p.setColor(g, QPalette::ToolTipText, text);
  }
  return p;
}

namespace {

const char* const kKinds[] = {"QMenu", "QDialog", "TFormSkins"};
constexpr int kStyleCacheKiB = 512;

bool ofOurKind(const QObject* o) {
  for (const char* cls : kKinds)
    if (o->inherits(cls)) return true;
  return false;
}

// A window made after the skin was applied takes its colours when it is
// first polished: the application's per-class palettes are looked up while
// a widget is still being constructed, when it is not yet a QDialog.
class Adopter : public QObject {
 public:
  QPalette palette;
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Polish && o->isWidgetType() && ofOurKind(o)) static_cast<QWidget*>(o)->setPalette(palette);
    return false;
  }
};

}  // namespace

void apply(const QColor& background, const QColor& text) {
  static Adopter* adopter = nullptr;
  if (!adopter) {
    adopter = new Adopter;
    adopter->setParent(qApp);
    qApp->installEventFilter(adopter);
    // Qt's styles keep the pictures of a button's or a box's face in the
    // pixmap cache by palette, and every palette given here is a new one to
    // them, even in colours already seen: a session that changes skins kept
    // the faces of all the palettes before, up to Qt's 10 MB. The faces of
    // the palette in use are a few dozen kilobytes.
    QPixmapCache::setCacheLimit(kStyleCacheKiB);
  }
  adopter->palette = paletteFor(background, text);
  for (QWidget* w : QApplication::allWidgets())
    if (ofOurKind(w)) w->setPalette(adopter->palette);
}

}  // namespace DialogColours
