#include "controls/StraightPaint.h"

#include <QBackingStore>
#include <QPainter>
#include <QWidget>
#include <QWindow>
#include <cstring>

namespace {

// Whether the whole box shows: inside each of its parents, and under no
// other control, opaque or not (a button at rest is clear but draws when
// pushed; the fader covers the window while a skin fades in).
bool uncovered(const QWidget* box, const QWidget* top) {
  QRect r = box->rect();
  for (const QWidget* w = box; w != top; w = w->parentWidget()) {
    const QWidget* parent = w->parentWidget();
    if (!parent) return false;
    r.translate(w->pos());
    if (!parent->rect().contains(r)) return false;
    const QObjectList& siblings = parent->children();
    // Later children are stacked above earlier ones.
    for (qsizetype i = siblings.indexOf(const_cast<QWidget*>(w)) + 1; i < siblings.size(); ++i) {
      if (!siblings[i]->isWidgetType()) continue;
      const auto* s = static_cast<const QWidget*>(siblings[i]);
      if (!s->isWindow() && s->isVisible() && s->geometry().intersects(r)) return false;
    }
  }
  return true;
}

// Whether a picture's pixels may be copied into the store's as they are:
// opaque 32-bit pixels read the same in all three formats.
bool sameBytes(const QImage& picture, const QImage& store) {
  const auto opaque32 = [](QImage::Format f) {
    return f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 || f == QImage::Format_ARGB32_Premultiplied;
  };
  return picture.format() == QImage::Format_RGB32 && opaque32(store.format()) &&
         store.devicePixelRatio() == 1.0;
}

}  // namespace

StraightPaint::~StraightPaint() { send(); }

void StraightPaint::send() {
  // The store's own window: put() takes a store only for the window it serves.
  if (store_ && !painted_.isEmpty()) store_->flush(painted_);
  painted_ = QRegion();
}

bool StraightPaint::paint(QWidget* box, const std::function<void(QPainter&)>& draw) {
  return put(box, [&](QPaintDevice* device, const QRect& at) {
    QPainter p(device);
    p.setClipRect(at);
    p.translate(at.topLeft());
    draw(p);
  });
}

bool StraightPaint::paint(QWidget* box, const QImage& picture) {
  if (picture.size() != box->size()) return false;
  return put(box, [&](QPaintDevice* device, const QRect& at) {
    if (device->devType() == QInternal::Image) {
      QImage& store = *static_cast<QImage*>(device);
      if (sameBytes(picture, store) && store.rect().contains(at)) {
        const size_t row = size_t(at.width()) * 4;
        for (int y = 0; y < at.height(); ++y)
          std::memcpy(store.scanLine(at.y() + y) + at.x() * 4, picture.constScanLine(y), row);
        return;
      }
    }
    QPainter(device).drawImage(at.topLeft(), picture);
  });
}

bool StraightPaint::put(QWidget* box, const std::function<void(QPaintDevice*, const QRect&)>& draw) {
  if (!box->isVisible() || box->testAttribute(Qt::WA_PaintOnScreen)) return false;
  QWidget* top = box->window();
  QWindow* window = top->windowHandle();
  QBackingStore* store = box->backingStore();
  if (!window || !store || store->window() != window || !window->isExposed()) return false;
  // The backing store's pixels are the window's only at a scale of one, and
  // only a box of the top-level's own native window is drawn at its offset
  // in the store.
  if (window->devicePixelRatio() != 1.0 || box->nativeParentWidget() != top) return false;
  if (!uncovered(box, top)) return false;
  if (store != store_) {
    send();
    store_ = store;
  }
  const QRect at(box->mapTo(top, QPoint()), box->size());
  store->beginPaint(at);
  QPaintDevice* device = store->paintDevice();
  if (device) draw(device, at);
  store->endPaint();
  if (device) painted_ += at;
  return device != nullptr;
}
