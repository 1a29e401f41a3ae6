#include "controls/StraightPaint.h"

#include <QBackingStore>
#include <QPainter>
#include <QWidget>
#include <QWindow>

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
      const auto* s = qobject_cast<const QWidget*>(siblings[i]);
      if (s && !s->isWindow() && s->isVisible() && s->geometry().intersects(r)) return false;
    }
  }
  return true;
}

}  // namespace

StraightPaint::~StraightPaint() { send(); }

void StraightPaint::send() {
  if (store_ && !painted_.isEmpty()) store_->flush(painted_, window_);
  painted_ = QRegion();
}

bool StraightPaint::paint(QWidget* box, const std::function<void(QPainter&)>& draw) {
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
    window_ = window;
  }
  const QRegion where(box->rect().translated(box->mapTo(top, QPoint())));
  store->beginPaint(where);
  QPaintDevice* device = store->paintDevice();
  if (device) {
    QPainter p(device);
    p.setClipRegion(where);
    p.translate(where.boundingRect().topLeft());
    draw(p);
  }
  store->endPaint();
  if (device) painted_ += where;
  return device != nullptr;
}
