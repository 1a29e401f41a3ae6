#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>
#include <random>

class StraightPaint;

// The analyser box (FFT): ten bars of random lines, one a pixel column,
// whose length follows the sound's peak level; drawn in one of four
// styles. Each frame repaints the box alone, and what was drawn before is
// erased by the window's face behind it. A frame is put together in a
// picture of the box's size and painted in one piece: it is drawn 18 times
// a second for as long as anything plays, straight into the window where it
// can be. UI thread only.
class AnalyzerBox : public QWidget {
  Q_OBJECT
 public:
  enum class Style { None, Circle, Middle, Bottom };

  explicit AnalyzerBox(QWidget* parent = nullptr);

  static QString nameOf(Style s);
  // "Middle" for anything it does not know.
  static Style styleNamed(const QString& name);
  // None → Circle → Middle → Bottom → None.
  static Style next(Style s);
  // The bars' reach from the two peaks (0 … 182) and the box's height
  // (1 … 200 pixels).
  static int level(int leftPeak, int rightPeak, int height);

  Style style() const { return style_; }
  void setStyle(Style s);
  void setColour(const QColor& c) { colour_ = c; }
  // The piece of the window's face under the box: each frame starts from
  // it, so a frame repaints the box and nothing behind it.
  void setBackground(const QImage& face);
  // Draws a new frame at this level and puts it on screen, through
  // screen where it can.
  void frame(int level, StraightPaint& screen);
  // One frame's lines drawn onto img (32-bit pixels, normally the box's
  // size; what falls outside it is cut off).
  void paintFrame(QImage& img, int level);

 signals:
  // FFTMouseUp: any button released over the box.
  void released();

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;

 private:
  int random(int k);  // 0 … k − 1; 0 when k is 0
  // Puts the current level's lines on a copy of the face (or on nothing).
  void makeFrame();

  Style style_ = Style::Middle;
  QColor colour_ = Qt::green;
  QImage face_;   // 32-bit; null until a skin gives the box its piece
  QImage frame_;  // the face with the current frame's lines on it
  int level_ = -1;  // -1: nothing to draw (the face shows through)
  // frame_ shows level_ as it stands: a repaint shows the frame again
  // rather than drawing new lines.
  bool frameReady_ = false;
  QSize frameBox_;  // the box's size when frame_ was drawn
  std::minstd_rand rng_{1};
};
