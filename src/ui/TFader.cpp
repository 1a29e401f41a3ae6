/*
 * Plays a dissolve or a blend between two pictures by changing a working image step by step and
 * painting it after each step. The source pictures are kept unscaled; each effect makes its own
 * stretched copies, loops over its frames through showFrame(), and looks at the cut flag between
 * them. The loop runs inside the caller's call, while a nested event loop in showFrame() lets
 * other handlers run.
 */
#include "ui/TFader.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QRandomGenerator>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <numeric>

TFader::TFader(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

// The result is RGB32 because the pixel loops read each pixel as one QRgb. A null picture stays
// null, which the effects test for.
QImage TFader::scaled(const QImage& p) const {
  if (p.isNull() || size().isEmpty()) return p.convertToFormat(QImage::Format_RGB32);
  return p.size() == size() ? p.convertToFormat(QImage::Format_RGB32)
                            : p.scaled(size(), Qt::IgnoreAspectRatio, Qt::FastTransformation).convertToFormat(QImage::Format_RGB32);
}

void TFader::setPicFrom(const QImage& p) {
  from_ = p;
  work_ = scaled(from_);
  update();
}

void TFader::setPicTo(const QImage& p) { to_ = p; }

// The upper limit comes from the size at the time of the call; a later resize does not clamp the
// rate again.
void TFader::setDisolvRate(int r) { disolvRate_ = std::clamp(r, 1, std::max(1, width() * height())); }
void TFader::setBlendRate(int r) { blendRate_ = std::clamp(r, 1, 255); }

void TFader::resizeEvent(QResizeEvent*) { work_ = scaled(from_); }

void TFader::paintEvent(QPaintEvent*) {
  if (work_.isNull()) return;
  QPainter(this).drawImage(0, 0, work_);
}

void TFader::showFrame() {
  // repaint() paints at once, where update() would wait for the event loop. With an interval of 0
  // no events are handled here, so the frames follow each other directly.
  ++framesShown;
  repaint();
  if (frameIntervalMs <= 0 || cut_) return;
  // The pause between frames handles events, so the player stays
  // responsive while it fades.
  QEventLoop wait;
  QTimer::singleShot(frameIntervalMs, &wait, &QEventLoop::quit);
  wait.exec();
}

template <class F>
void TFader::run(F effect) {
  cut_ = false;
  effect();
  cut_ = false;
}

void TFader::exchange() { std::swap(from_, to_); }

// Both images must have the same size. An entry of order is row · width + column: at width 100,
// 250 is column 50 of row 2. The position at carries over from frame to frame, so no entry is used
// twice.
void TFader::dissolveStep(QImage& work, const QImage& to, const std::vector<int>& order, size_t& at, int count) {
  const int w = work.width();
  QRgb* dst = reinterpret_cast<QRgb*>(work.bits());
  const QRgb* src = reinterpret_cast<const QRgb*>(to.constBits());
  const int dstStride = int(work.bytesPerLine() / 4), srcStride = int(to.bytesPerLine() / 4);
  for (int i = 0; i < count && at < order.size(); ++i, ++at) {
    const int p = order[at], x = p % w, y = p / w;
    dst[y * dstStride + x] = src[y * srcStride + x];
  }
}

// The weights add up to 256, so the shift by 8 divides by their sum and no product outgrows 32
// bits. From 200 to 100 at weight 64: (200 · 192 + 100 · 64) >> 8 = 175. The weight must stay
// within 0 … 256.
void TFader::blendFrame(QImage& work, const QImage& from, const QImage& to, int weight256) {
  const int inv = 256 - weight256;
  for (int y = 0; y < work.height(); ++y) {
    QRgb* d = reinterpret_cast<QRgb*>(work.scanLine(y));
    const QRgb* a = reinterpret_cast<const QRgb*>(from.constScanLine(y));
    const QRgb* b = reinterpret_cast<const QRgb*>(to.constScanLine(y));
    for (int x = 0; x < work.width(); ++x) {
      // Red and blue in one go, green apart: 8 bits of weight each.
      const uint32_t rb = ((a[x] & 0xFF00FF) * inv + (b[x] & 0xFF00FF) * weight256) >> 8;
      const uint32_t g = ((a[x] & 0x00FF00) * inv + (b[x] & 0x00FF00) * weight256) >> 8;
      d[x] = 0xFF000000u | (rb & 0xFF00FF) | (g & 0x00FF00);
    }
  }
}

void TFader::Dissolve() {
  run([this] {
    const QImage to = scaled(to_);
    work_ = scaled(from_);
    if (to.isNull() || work_.isNull()) return;
    const int pixels = work_.width() * work_.height();
    std::vector<int> order(static_cast<size_t>(pixels));
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), *QRandomGenerator::global());
    // A higher rate means fewer pixels a frame and a longer effect: 5000 pixels at rate 25 go 200
    // at a time, in 25 frames.
    const int perFrame = pixelsPerFrame(pixels, disolvRate_);
    size_t at = 0;
    while (at < order.size() && !cut_) {
      dissolveStep(work_, to, order, at, perFrame);
      showFrame();
    }
    if (cut_) work_ = to;
  });
}

void TFader::Blend() {
  run([this] {
    const QImage from = scaled(from_), to = scaled(to_);
    if (from.isNull() || to.isNull()) return;
    work_ = from;
    // Both ends are included: at rate 25 the weights run 0, 10, 20 … 256, so the first frame is
    // the from-picture and the last exactly the to-picture.
    for (int k = 0; k <= blendRate_ && !cut_; ++k) {
      blendFrame(work_, from, to, k * 256 / blendRate_);
      showFrame();
    }
    if (cut_) work_ = to;
  });
}

// The pictures stay swapped afterwards, so PicFrom and PicTo have changed places for the next
// effect.
void TFader::ReverseDissolve() {
  exchange();
  Dissolve();
}

void TFader::ReverseBlend() {
  exchange();
  Blend();
}
