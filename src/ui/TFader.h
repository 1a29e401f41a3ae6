#pragma once

#include <QImage>
#include <QWidget>
#include <functional>
#include <vector>

// The image transition shown while a panel changes: a working image that
// starts as the from-picture and turns into the to-picture, by dissolve
// (pixels replaced in a random order, (width · height) div DisolvRate per
// frame) or by blend (BlendRate + 1 frames, the to-picture's weight rising
// linearly). Pictures are stretched to the control. Every effect runs to
// its end before it returns, painting each frame to the screen at a fixed
// pace, so a rate means the same on every machine. Between frames the
// application goes on handling events (clicks, a close request, signals):
// a handler that wants the fade over calls cut(), and the effect jumps to
// its last frame.
class TFader : public QWidget {
  Q_OBJECT
 public:
  explicit TFader(QWidget* parent = nullptr);

  void setPicFrom(const QImage& p);
  void setPicTo(const QImage& p);
  const QImage& PicFrom() const { return from_; }
  const QImage& PicTo() const { return to_; }
  const QImage& working() const { return work_; }

  int DisolvRate() const { return disolvRate_; }
  void setDisolvRate(int r);  // clamped to 1 … width · height
  int BlendRate() const { return blendRate_; }
  void setBlendRate(int r);  // clamped to 1 … 255

  void Dissolve();
  void Blend();
  void ReverseDissolve();
  void ReverseBlend();
  // Ends the running effect at its last frame; nothing when none runs.
  void cut() { cut_ = true; }

  // The pacing between frames; tests and benchmarks set it to 0.
  int frameIntervalMs = 16;
  // Frames painted since the control was made.
  int framesShown = 0;

  // One frame of each effect, for the benchmarks: the next dissolve frame
  // replaces pixels from order[at …]; a blend frame mixes at weight/256.
  static int pixelsPerFrame(int pixels, int rate) { return std::max(1, pixels / std::max(1, rate)); }
  static void dissolveStep(QImage& work, const QImage& to, const std::vector<int>& order, size_t& at, int count);
  static void blendFrame(QImage& work, const QImage& from, const QImage& to, int weight256);

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  QImage scaled(const QImage& p) const;
  void showFrame();
  void exchange();

  // Runs one effect, clearing an old cut.
  template <class F>
  void run(F effect);

  QImage from_, to_, work_;
  bool cut_ = false;
  int disolvRate_ = 25, blendRate_ = 25;
};
