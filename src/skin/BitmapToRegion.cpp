/*
 * Scans a picture row by row and turns each run of non-transparent pixels into a rectangle one
 * pixel high. Full batches of rectangles become regions on a stack that merges them as they
 * arrive; what is left is united at the end.
 */
#include "skin/BitmapToRegion.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int kBatch = 2000;
constexpr int kGrowth = 100;

// Unites batch regions pairwise, like a binary counter, so that n runs
// cost O(n log n) rather than re-copying the whole result for every batch.
// The union is the same whatever the order.
class RegionStack {
 public:
  // A filled slot at level k holds the union of 2^k pushes, and a new region carries upward
  // through filled slots. The fourth push finds levels 0 and 1 filled, takes in both and lands in
  // level 2.
  void push(QRegion r) {
    int level = 0;
    while (level < int(levels_.size()) && !levels_[size_t(level)].isNull()) {
      r = levels_[size_t(level)].united(r);
      levels_[size_t(level)] = QRegion();
      ++level;
    }
    if (level == int(levels_.size())) levels_.emplace_back();
    levels_[size_t(level)] = std::move(r);
  }
  QRegion result() const {
    QRegion out;
    for (const QRegion& r : levels_)
      if (!r.isNull()) out = out.united(r);
    return out;
  }

 private:
  std::vector<QRegion> levels_;
};

}  // namespace

std::optional<QRegion> BitmapToRegion(const QImage& picture, QRgb colour, int tolerance) {
  if (picture.isNull()) return std::nullopt;
  // One 32-bit value per pixel lets the scan read each row as QRgb.
  const QImage img = picture.convertToFormat(QImage::Format_RGB32);
  const auto range = [tolerance](int c) {
    // Channel 250 with tolerance 10 gives 240 to 255.
    return std::pair(std::clamp(c - tolerance, 0, 255), std::clamp(c + tolerance, 0, 255));
  };
  const auto red = range(qRed(colour)), green = range(qGreen(colour)), blue = range(qBlue(colour));
  const auto transparent = [&](QRgb p) {
    const auto in = [](int c, std::pair<int, int> r) { return c >= r.first && c <= r.second; };
    return in(qRed(p), red) && in(qGreen(p), green) && in(qBlue(p), blue);
  };

  std::vector<QRect> rects;
  rects.reserve(kGrowth);
  RegionStack regions;
  const auto flush = [&] {
    QRegion r;
    r.setRects(rects.data(), int(rects.size()));
    regions.push(std::move(r));
    rects.clear();
  };
  const int w = img.width(), h = img.height();
  for (int y = 0; y < h; ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    int x = 0;
    while (x < w) {
      const int x0 = x;
      while (x < w && !transparent(row[x])) ++x;
      if (x > x0) {
        if (rects.size() == rects.capacity()) rects.reserve(rects.capacity() + kGrowth);
        rects.emplace_back(x0, y, x - x0, 1);
        if (int(rects.size()) == kBatch) flush();
      }
      ++x;  // the transparent pixel that ended the run
    }
  }
  // Pushes the last partial batch; with no rectangles left it adds an empty region, which leaves
  // the union unchanged.
  flush();
  return regions.result();
}
