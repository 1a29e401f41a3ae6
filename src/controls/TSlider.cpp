/*
 * Turns a value into a thumb position and back, draws the ruler beneath, and handles mouse, keys
 * and timer. Keys and track clicks become a StepKind and go through setValue(), which stores the
 * value and then places the thumb; a drag runs the other way, SetThumbPosition() placing the thumb
 * and reading the value from it while tracking_ is set. AdjustLayout() works out sizes and
 * positions and drops the ruler's pixels, which BuildRuler() remakes at the next paint or request.
 * Methods that convert between pixels and values first call ensureLayout(), so they also work on a
 * slider whose resize event has yet to arrive.
 */
#include "controls/TSlider.h"

#include <QDataStream>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "controls/BuiltinPictures.h"

namespace {

// Indexed by Slot, so the order must follow that enum.
const char* const kBuiltin[4] = {"W95_HTB", "W95_HRL", "W95_VTB", "W95_VRL"};

// A copy of the picture in which olive is transparent.
QImage oliveMasked(const QImage& src) {
  // The comparison ignores alpha, and a match becomes 0, which is fully transparent in this
  // format.
  QImage out = src.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < out.height(); ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x)
      if ((row[x] & 0x00FFFFFF) == (BuiltinPictures::kOlive & 0x00FFFFFF)) row[x] = 0;
  }
  return out;
}

int nearestEven(double x) { return int(std::nearbyint(x)); }  // the default rounding mode rounds ties to even

}  // namespace

// ---------------------------------------------------------------- thumb

TSliderThumb::TSliderThumb(TSlider* slider) : QWidget(slider), slider_(slider) {}

void TSliderThumb::setPicture(const QImage& picture) {
  picture_ = picture;
  masked_ = oliveMasked(picture);
  // The widget is as large as one state's image; AdjustLayout() reads this size, so the slider
  // sets the picture before it lays itself out.
  fitSize();
  update();
}

void TSliderThumb::setNumStates(int n) {
  n = std::clamp(n, 1, 2);
  if (n == numStates_) return;
  numStates_ = n;
  fitSize();
  update();
}

void TSliderThumb::setPressed(bool p) {
  if (p == pressed_) return;
  pressed_ = p;
  update();
}

// With two states a picture 40 pixels wide gives a thumb 20 wide.
void TSliderThumb::fitSize() { resize(picture_.width() / numStates_, picture_.height()); }

void TSliderThumb::paintEvent(QPaintEvent*) {
  if (masked_.isNull()) return;
  QPainter p(this);
  const int half = masked_.width() / 2;
  QRect source = masked_.rect();
  if (numStates_ == 2) source = pressed_ ? QRect(half, 0, masked_.width() - half, masked_.height()) : QRect(0, 0, half, masked_.height());
  p.drawImage(QPoint(0, 0), masked_, source);
}

void TSliderThumb::mousePressEvent(QMouseEvent* e) { slider_->ThumbMouseDown(e); }
void TSliderThumb::mouseMoveEvent(QMouseEvent* e) { slider_->ThumbMouseMove(e); }
void TSliderThumb::mouseReleaseEvent(QMouseEvent* e) { slider_->ThumbMouseUp(e); }

// ---------------------------------------------------------------- slider

TSlider::TSlider(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::StrongFocus);
  resize(140, 40);
  thumb_ = new TSliderThumb(this);
  // Null pictures load the built-in ones. While creating_ is set no layout is made, so the first
  // one finds all four slots filled.
  for (int i = 0; i < 4; ++i) setImage(Slot(i), QImage());
  creating_ = false;
  AdjustLayout();
}

void TSlider::setImage(Slot slot, const QImage& picture) {
  if (!picture.isNull()) {
    slots_[slot] = picture.convertToFormat(QImage::Format_RGB32);
    userImages_ |= uint8_t(1u << slot);
  } else {
    slots_[slot] = BuiltinPictures::load(kBuiltin[slot]);
    userImages_ &= uint8_t(~(1u << slot));
  }
  // Only the picture for the current orientation reaches the thumb; the other waits in its slot
  // for setOrientation().
  if ((slot == ImageHThumb && orientation_ == soHorizontal) || (slot == ImageVThumb && orientation_ == soVertical))
    thumb_->setPicture(slots_[slot]);
  if (!creating_) {
    AdjustLayout();
    update();
  }
}

// Clamps to the range, stores the value, then moves the thumb. Storing comes first because
// SetThumbPosition() leaves value_ alone outside a drag, so a value that falls between two pixels
// is kept exactly.
void TSlider::setValue(int v) {
  ensureLayout();
  v = std::max(std::min(v, max_), min_);
  const int old = value_;
  value_ = v;
  SetThumbPosition(ValueToPixel(v));
  if (v != old) emit OnChange(this);
}

void TSlider::setMinValue(int v) {
  // The range must stay at least one increment long: with a maximum of 100 and an increment of 10,
  // 90 is accepted and 91 ignored.
  if (v == min_ || v > max_ - increment_) return;
  min_ = v;
  if (options_ & soShowPoints) update();
}

void TSlider::setMaxValue(int v) {
  if (v == max_ || v < min_ + increment_) return;
  max_ = v;
  if (options_ & soShowPoints) update();
}

void TSlider::setIncrement(int v) {
  if (v <= 0 || v == increment_) return;
  increment_ = v;
  // Places the thumb again, since without soSmooth its resting places depend on the increment.
  setValue(value_);
  update();
}

void TSlider::setEdgeSize(int v) {
  const QImage& ruler = slots_[orientation_ == soHorizontal ? ImageHRuler : ImageVRuler];
  // The two edges must leave some inside to repeat: a ruler picture 20 pixels long accepts an edge
  // of 9 and refuses 10.
  if (v < 0 || 2 * v >= axisLength(ruler) || v == edge_) return;
  edge_ = v;
  AdjustLayout();
  update();
}

void TSlider::setOrientation(Orientation o) {
  if (o == orientation_) return;
  orientation_ = o;
  // Must precede the layout, which centres the thumb and measures the track by the thumb's new
  // size.
  thumb_->setPicture(slots_[o == soHorizontal ? ImageHThumb : ImageVThumb]);
  AdjustLayout();
  update();
}

void TSlider::setOptions(int o) {
  if (o == options_) return;
  options_ = o;
  update();
}

QSize TSlider::rulerSizeFor() const {
  const bool horz = orientation_ == soHorizontal;
  const QImage& s = slots_[horz ? ImageHRuler : ImageVRuler];
  const int t = horz ? std::max(0, width()) : std::max(0, height());
  const int cross = horz ? s.height() : s.width();
  const QSize size(horz ? t : cross, horz ? cross : t);
  // As a picture of that size would be: nothing when either side is.
  return size.isEmpty() ? QSize() : size;
}

// Draws the ruler at rulerSize_ by repeating the inside of the picture between its two edges. What
// the picture leaves uncovered stays olive and so turns transparent in rulerMasked_.
void TSlider::BuildRuler() const {
  rulerStale_ = false;
  if (rulerSize_.isEmpty()) {
    ruler_ = rulerMasked_ = QImage();
    return;
  }
  const bool horz = orientation_ == soHorizontal;
  const QImage& s = slots_[horz ? ImageHRuler : ImageVRuler];
  const int l = axisLength(s), e = edge_;
  const int t = horz ? rulerSize_.width() : rulerSize_.height();
  const int cross = horz ? rulerSize_.height() : rulerSize_.width();
  ruler_ = QImage(rulerSize_, QImage::Format_RGB32);
  ruler_.fill(BuiltinPictures::kOlive);
  if (!s.isNull()) {
    QPainter p(&ruler_);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    const auto copy = [&](int dest, int len, int src) {
      if (len <= 0) return;
      if (horz)
        p.drawImage(QRect(dest, 0, len, cross), s, QRect(src, 0, len, cross));
      else
        p.drawImage(QRect(0, dest, cross, len), s, QRect(0, src, cross, len));
    };
    // For a picture of 20, an edge of 2 and a ruler of 50, a is 16, c is 46, n is 3 and r is 14.
    // The copies fill 0 to 17 and 18 to 33, then 34 to 49 from source 4 to 19, so the last piece
    // is cut at its start and the far edge stays whole.
    const int a = l - 2 * e;
    if (a <= 0) {
      copy(0, l, 0);  // no inside to repeat: the picture as it is
    } else {
      const int c = t - 2 * e;
      const int n = c / a + 1, r = c % a;
      if (n >= 1) copy(0, l - e, 0);
      for (int i = 1; i < n - 1; ++i) copy(e + i * a, a, e);
      if (n - 1 > 0) copy(e + (n - 1) * a, e + r, e + a - r);
    }
  }
  rulerMasked_ = oliveMasked(ruler_);
}

const QImage& TSlider::RulerPicture() const {
  ensureLayout();
  if (rulerStale_) BuildRuler();
  return ruler_;
}

void TSlider::ensureLayout() const {
  if (inLayout_ || creating_) return;
  const int want = orientation_ == soHorizontal ? std::max(0, width()) : std::max(0, height());
  if (laidOutLength_ != want) const_cast<TSlider*>(this)->AdjustLayout();
}

// Sets the ruler's size and origin, the thumb's place across the axis and the strip for the
// points, then places the thumb along the axis from the value.
void TSlider::AdjustLayout() {
  if (inLayout_) return;
  inLayout_ = true;
  const int remembered = value_;
  // Placed now, drawn when first shown: a skin lays out every slider of
  // every panel, most of them hidden, and sets two pictures on each.
  rulerSize_ = rulerSizeFor();
  // Must be set before the setValue() at the end: its ensureLayout() compares this length with the
  // current one and would otherwise start another layout without end.
  laidOutLength_ = orientation_ == soHorizontal ? std::max(0, width()) : std::max(0, height());
  rulerStale_ = true;
  ruler_ = rulerMasked_ = QImage();
  const QSize r = rulerSize_, t = thumb_->size();
  if (orientation_ == soHorizontal) {
    // The smaller of ruler and thumb is centred on the larger: a ruler 30 high and a thumb 20 high
    // put the thumb at 5. The points start one pixel past the larger.
    if (r.height() >= t.height()) {
      thumb_->move(0, (r.height() - t.height()) / 2);
      rulerOrigin_ = QPoint(0, 0);
      pointsRect_ = QRect(QPoint(0, r.height() + 1), QPoint(r.width(), height() - 1));
    } else {
      thumb_->move(0, 0);
      rulerOrigin_ = QPoint(0, (t.height() - r.height()) / 2);
      pointsRect_ = QRect(QPoint(0, t.height() + 1), QPoint(r.width(), height() - 1));
    }
  } else {
    if (r.width() >= t.width()) {
      thumb_->move((r.width() - t.width()) / 2, 0);
      rulerOrigin_ = QPoint(0, 0);
      pointsRect_ = QRect(QPoint(r.width() + 1, 0), QPoint(width() - 1, r.height()));
    } else {
      thumb_->move(0, 0);
      rulerOrigin_ = QPoint((t.width() - r.width()) / 2, 0);
      pointsRect_ = QRect(QPoint(t.width() + 1, 0), QPoint(width() - 1, r.height()));
    }
  }
  inLayout_ = false;
  setValue(remembered);
}

// The distance the thumb can travel. It is zero or negative when the thumb is as long as the ruler
// or longer, and callers must allow for that.
int TSlider::TrackLength() const {
  ensureLayout();
  return orientation_ == soHorizontal ? rulerSize_.width() - thumb_->width() : rulerSize_.height() - thumb_->height();
}

int TSlider::ValueToPixel(int v) const {
  const int track = TrackLength();
  // A thumb as long as the ruler (or longer) has nowhere to go: it stays
  // at the start.
  const int x = track <= 0 || max_ == min_ ? 0 : nearestEven(double(int64_t(v - min_) * track) / double(max_ - min_));
  // Vertical pixels count from the top while values grow upwards, so the distance is turned round;
  // PixelToValue() undoes this first.
  return orientation_ == soHorizontal ? x : height() - x - thumb_->height();
}

int TSlider::PixelToValue(int p) const {
  if (orientation_ == soVertical) p = height() - p - thumb_->height();
  const int track = TrackLength();
  const int r = track <= 0 ? 0 : nearestEven(double(int64_t(p) * (max_ - min_)) / double(track));
  // Without soSmooth the value is cut down to a whole number of increments above the minimum.
  return (options_ & soSmooth) ? r + min_ : increment_ * (r / increment_) + min_;
}

void TSlider::SetThumbPosition(int p) {
  const int old = value_;
  p = std::clamp(p, 0, std::max(0, TrackLength()));
  // Snaps by going to a value and back: for 0 to 100 by 10 on a track of 200, pixel 47 gives 23.5,
  // rounded to 24, cut to 20, and so pixel 40.
  if (!(options_ & soSmooth)) p = std::clamp(ValueToPixel(PixelToValue(p)), 0, std::max(0, TrackLength()));
  if (orientation_ == soHorizontal)
    thumb_->move(p, thumb_->y());
  else
    thumb_->move(thumb_->x(), p);
  // Only a drag takes its value from the pixel. On a track of 40 for 0 to 100, 33 lands on pixel
  // 13, which reads back as 32, so doing this for setValue() would change the value given.
  if (tracking_) {
    value_ = std::max(std::min(PixelToValue(p), max_), min_);
    if (value_ != old) emit OnChange(this);
  }
}

void TSlider::StepValue(StepKind kind) {
  switch (kind) {
    case skToMin: setValue(min_); break;
    case skToMax: setValue(max_); break;
    // Steps from the multiple of the increment at or below a positive value, so 37 goes to 40 with
    // an increment of 10; setValue() keeps the result in range.
    case skIncrease: setValue(increment_ * (value_ / increment_) + increment_); break;
    case skDecrease: setValue(increment_ * (value_ / increment_) - increment_); break;
    case skNone: break;
  }
}

TSlider::StepKind TSlider::HitTestTrack(QPoint p) const {
  const QRect t = thumb_->geometry();
  if (orientation_ == soHorizontal) {
    if (p.x() < t.left()) return skDecrease;
    if (p.x() > t.left() + t.width()) return skIncrease;
  } else {
    // Above the thumb means a larger value here, as the minimum is at the bottom.
    if (p.y() < t.top()) return skIncrease;
    if (p.y() > t.top() + t.height()) return skDecrease;
  }
  return skNone;
}

void TSlider::ThumbMouseDown(QMouseEvent* e) {
  setFocus(Qt::MouseFocusReason);
  if (e->button() != Qt::LeftButton) return;
  // Where the thumb was gripped, in its own coordinates; subtracting it during the drag keeps that
  // point under the pointer.
  grabOffset_ = orientation_ == soHorizontal ? int(e->position().x()) : int(e->position().y());
  tracking_ = true;
  thumb_->setPressed(true);
}

void TSlider::ThumbMouseMove(QMouseEvent* e) {
  if (!tracking_ || !(e->buttons() & Qt::LeftButton)) return;
  // The thumb moves during the drag, so the position is taken in the slider's coordinates, which
  // stay put.
  const QPoint at = thumb_->mapTo(this, e->position().toPoint());
  SetThumbPosition((orientation_ == soHorizontal ? at.x() : at.y()) - grabOffset_);
}

void TSlider::ThumbMouseUp(QMouseEvent*) {
  tracking_ = false;
  thumb_->setPressed(false);
  emit OnStopTracking(this);
}

void TSlider::mousePressEvent(QMouseEvent* e) {
  emit OnMouseDown(e);
  if (e->button() != Qt::LeftButton) return;
  setFocus(Qt::MouseFocusReason);
  trackPressed_ = true;
  pressPoint_ = e->position().toPoint();
  pressKind_ = HitTestTrack(pressPoint_);
  RepeatStep();
}

// Replaces the default handler, which would call mousePressEvent() and step once more.
void TSlider::mouseDoubleClickEvent(QMouseEvent* e) { emit OnMouseDown(e); }

void TSlider::RepeatStep() {
  if (HitTestTrack(pressPoint_) != pressKind_) return;  // the thumb has reached the pointer
  StepValue(pressKind_);
  // The first step is immediate and the others follow every 400 ms. The timer runs until release
  // even after the thumb arrives, so moving the pointer further along resumes the stepping.
  if (!repeat_.isActive()) repeat_.start(400, this);
}

void TSlider::timerEvent(QTimerEvent* e) {
  if (e->timerId() == repeat_.timerId()) RepeatStep();
}

void TSlider::StopRepeat() {
  if (!trackPressed_) return;
  repeat_.stop();
  trackPressed_ = false;
}

void TSlider::mouseMoveEvent(QMouseEvent* e) {
  // Lets a held button follow the pointer, as RepeatStep() tests the latest position against the
  // direction first chosen.
  if (trackPressed_) pressPoint_ = e->position().toPoint();
  emit OnMouseMove(e);
}

void TSlider::mouseReleaseEvent(QMouseEvent* e) {
  StopRepeat();
  emit OnMouseUp(e);
}

void TSlider::keyPressEvent(QKeyEvent* e) {
  if (e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) return QWidget::keyPressEvent(e);
  StepKind kind = skNone;
  const bool horz = orientation_ == soHorizontal;
  switch (e->key()) {
    case Qt::Key_Home: kind = skToMin; break;
    case Qt::Key_End: kind = skToMax; break;
    case Qt::Key_Left: kind = horz ? skDecrease : skNone; break;
    case Qt::Key_Right: kind = horz ? skIncrease : skNone; break;
    case Qt::Key_Up: kind = horz ? skNone : skIncrease; break;
    case Qt::Key_Down: kind = horz ? skNone : skDecrease; break;
    default: break;
  }
  // Arrows across the slider's axis, like other unused keys, go to the base class, so a parent can
  // still receive them.
  if (kind == skNone) return QWidget::keyPressEvent(e);
  e->accept();
  StepValue(kind);
}

void TSlider::resizeEvent(QResizeEvent*) {
  AdjustLayout();
  update();
}

void TSlider::focusInEvent(QFocusEvent*) {
  if (options_ & soShowFocus) update();
}
void TSlider::focusOutEvent(QFocusEvent*) {
  if (options_ & soShowFocus) update();
}

void TSlider::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (Color.isValid()) p.fillRect(rect(), Color);
  if (rulerSize_.width() > 0) {
    if (rulerStale_) BuildRuler();
    p.drawImage(rulerOrigin_, rulerMasked_);
  }
  if ((options_ & soShowFocus) && hasFocus()) {
    QPen pen(palette().color(QPalette::WindowText), 1, Qt::DotLine);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRect(rect().adjusted(2, 2, -3, -3));
  }
  if (options_ & soShowPoints) {
    if (OnDrawPoints)
      OnDrawPoints(this, p);
    else
      DrawPoints(p, increment_, 3, 4);
  }
}

// Draws a mark at each multiple of the step from the minimum, longer at the two ends of the range.
// Marks that would crowd are thinned by taking a larger multiple.
void TSlider::DrawPoints(QPainter& p, int step, int shortLen, int longLen) {
  const int d = TrackLength();
  if (d <= 0 || step <= 0) return;
  int f = step;
  for (int k = 1;; ++k) {
    f = k * step;
    const int n = (max_ - min_) / f, m = n + 1;
    // The free pixels between marks. For 0 to 100 by 1 on a track of 120, multiples 1, 2 and 3
    // leave 0, 1 and 2, and 4 leaves 3 and is taken. Once the multiple exceeds the range g equals
    // d, which ends the loop.
    const int g = m > 1 ? (d - m) / (m - 1) : d;
    if (g >= 3 || g == d) break;
  }
  const QColor ink = palette().color(QPalette::WindowText);
  // The 64-bit counter can pass a maximum near the int limit without overflowing.
  for (int64_t v = min_; v <= max_; v += f) {
    const int len = (v == min_ || v == max_) ? longLen : shortLen;
    const int q = ValueToPixel(int(v));
    if (orientation_ == soHorizontal)
      p.fillRect(QRect(q + thumb_->width() / 2, pointsRect_.top(), 1, len), ink);
    else
      p.fillRect(QRect(pointsRect_.left(), q + thumb_->height() / 2, len, 1), ink);
  }
}

// Writes the byte of slot bits, then the flagged pictures in slot order; load() must read them in
// the same order.
void TSlider::save(QDataStream& out) const {
  out << quint8(userImages_);
  for (int i = 0; i < 4; ++i)
    if (userImages_ & (1u << i)) out << slots_[i];
}

void TSlider::load(QDataStream& in) {
  quint8 bits = 0;
  in >> bits;
  for (int i = 0; i < 4; ++i) {
    QImage img;
    if (bits & (1u << i)) in >> img;
    // Called for unflagged slots too: the null picture puts the built-in one back and clears any
    // earlier user picture.
    setImage(Slot(i), img);
  }
}
