#pragma once

#include <QBasicTimer>
#include <QColor>
#include <QImage>
#include <QWidget>
#include <array>
#include <functional>

class TSlider;
class QDataStream;

// The slider's thumb: a picture holding NumStates images side by side (the
// second shown while pressed); olive is transparent.
class TSliderThumb : public QWidget {
  Q_OBJECT
 public:
  explicit TSliderThumb(TSlider* slider);
  void setPicture(const QImage& picture);
  const QImage& picture() const { return picture_; }
  void setNumStates(int n);
  int NumStates() const { return numStates_; }
  void setPressed(bool p);
  bool Pressed() const { return pressed_; }
  static constexpr QRgb TransparentColor = 0xFF808000;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  void fitSize();
  TSlider* slider_;
  QImage picture_;
  QImage masked_;  // picture_ with olive made transparent
  int numStates_ = 2;
  bool pressed_ = false;
};

// The bitmap slider: a ruler picture stretched to the control's length
// with its ends kept, and a thumb the value moves along it. Values map to
// pixels linearly, rounding ties to even, and snap to Increment unless
// soSmooth is set. Vertical sliders have MinValue at the bottom.
class TSlider : public QWidget {
  Q_OBJECT
 public:
  enum Orientation { soHorizontal, soVertical };
  enum Option { soShowFocus = 1, soShowPoints = 2, soSmooth = 4 };
  enum StepKind { skNone, skToMin, skToMax, skIncrease, skDecrease };
  enum Slot { ImageHThumb = 0, ImageHRuler = 1, ImageVThumb = 2, ImageVRuler = 3 };

  explicit TSlider(QWidget* parent = nullptr);

  int Value() const { return value_; }
  void setValue(int v);
  int MinValue() const { return min_; }
  void setMinValue(int v);
  int MaxValue() const { return max_; }
  void setMaxValue(int v);
  int Increment() const { return increment_; }
  void setIncrement(int v);
  int EdgeSize() const { return edge_; }
  void setEdgeSize(int v);
  Orientation orientation() const { return orientation_; }
  void setOrientation(Orientation o);
  int Options() const { return options_; }
  void setOptions(int o);
  void setNumThumbStates(int n) { thumb_->setNumStates(n); }
  int NumThumbStates() const { return thumb_->NumStates(); }
  // A null picture puts the built-in one back.
  void setImage(Slot slot, const QImage& picture);
  const QImage& image(Slot slot) const { return slots_[slot]; }
  uint8_t UserImages() const { return userImages_; }
  // Where olive shows through the pictures; invalid: the parent shows.
  QColor Color;
  // Replaces the built-in tick painter when set.
  std::function<void(TSlider*, QPainter&)> OnDrawPoints;

  const QImage& RulerPicture() const;
  QPoint RulerOrigin() const { return rulerOrigin_; }
  QRect PointsRect() const { return pointsRect_; }
  TSliderThumb* thumb() const { return thumb_; }
  bool Tracking() const { return tracking_; }

  int TrackLength() const;
  int ValueToPixel(int v) const;
  int PixelToValue(int p) const;
  void SetThumbPosition(int p);
  void StepValue(StepKind kind);
  StepKind HitTestTrack(QPoint p) const;

  // Only the user-supplied pictures are stored, with the UserImages byte.
  void save(QDataStream& out) const;
  void load(QDataStream& in);

  void ThumbMouseDown(QMouseEvent* e);
  void ThumbMouseMove(QMouseEvent* e);
  void ThumbMouseUp(QMouseEvent* e);

 signals:
  void OnChange(TSlider* sender);
  void OnStopTracking(TSlider* sender);
  void OnMouseDown(QMouseEvent* e);
  void OnMouseMove(QMouseEvent* e);
  void OnMouseUp(QMouseEvent* e);

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void timerEvent(QTimerEvent* e) override;
  void focusInEvent(QFocusEvent*) override;
  void focusOutEvent(QFocusEvent*) override;

 private:
  QSize rulerSizeFor() const;
  void BuildRuler() const;
  void AdjustLayout();
  // Qt delivers the resize event of a hidden widget only when it is shown;
  // the skin places sliders while they are hidden, so the layout is brought
  // up to date whenever it is needed.
  void ensureLayout() const;
  bool inLayout_ = false;
  void RepeatStep();
  void StopRepeat();
  void DrawPoints(QPainter& p, int step, int shortLen, int longLen);
  int axisLength(const QImage& img) const { return orientation_ == soHorizontal ? img.width() : img.height(); }

  std::array<QImage, 4> slots_;
  uint8_t userImages_ = 0;
  // The ruler's size is kept with the layout; its pixels are made when
  // first drawn after a change.
  QSize rulerSize_;
  // The length along the axis the layout was made for (the ruler's own
  // size is empty for a slider 0 pixels long, and cannot tell).
  int laidOutLength_ = -1;
  mutable bool rulerStale_ = false;
  mutable QImage ruler_;
  mutable QImage rulerMasked_;
  QPoint rulerOrigin_;
  QRect pointsRect_;
  TSliderThumb* thumb_ = nullptr;
  Orientation orientation_ = soHorizontal;
  int options_ = soShowFocus | soShowPoints | soSmooth;
  int edge_ = 2;
  int increment_ = 10;
  int min_ = 0, max_ = 100, value_ = 0;
  bool creating_ = true;
  bool tracking_ = false;
  int grabOffset_ = 0;
  bool trackPressed_ = false;
  QBasicTimer repeat_;
  QPoint pressPoint_;
  StepKind pressKind_ = skNone;
};
