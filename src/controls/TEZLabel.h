#pragma once

#include <QColor>
#include <QWidget>

// A label that fits its font to its box and can draw its text sunken,
// raised or with a drop shadow.
class TEZLabel : public QWidget {
  Q_OBJECT
 public:
  enum TFitType { NormalFit, BestFitVert, BestFithorz, BestFitBoth };
  enum T3DEffect { Normal3d, Resit3d, Raised3d, Shadowed3d };

  explicit TEZLabel(QWidget* parent = nullptr);

  QString Caption() const { return caption_; }
  void setCaption(const QString& c);
  Qt::Alignment Alignment = Qt::AlignLeft;
  QColor FontColor = Qt::black;
  // The colour filled behind the text when not Transparent.
  QColor Color = Qt::white;

  TFitType AFitType() const { return fit_; }
  void setAFitType(TFitType t);
  T3DEffect AStyle3D() const { return style_; }
  void setAStyle3D(T3DEffect s);
  QColor AShadeRightBottom() const { return shadeRB_; }
  void setAShadeRightBottom(const QColor& c);
  QColor AShadeLeftTop() const { return shadeLT_; }
  void setAShadeLeftTop(const QColor& c);
  bool AShadeLTSet() const { return ltSet_; }
  void setAShadeLTSet(bool on);
  int AHShadeOffSet() const { return hOff_; }
  void setAHShadeOffSet(int v);
  int AVShadeOffSet() const { return vOff_; }
  void setAVShadeOffSet(int v);
  bool Transparent() const { return transparent_; }
  void setTransparent(bool on);

  // The fitting on its own, as paint runs it: returns whether it refitted.
  bool fit();
  // The layers of the 3D effect, in drawing order: offset and colour.
  QList<QPair<QPoint, QColor>> effectLayers() const;

 signals:
  void OnMouseOut(TEZLabel* sender);
  void OnMouseUp(TEZLabel* sender);

 protected:
  void paintEvent(QPaintEvent*) override;
  void leaveEvent(QEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;

 private:
  QString caption_;
  TFitType fit_ = BestFitBoth;
  T3DEffect style_ = Normal3d;
  QColor shadeRB_ = QColor(128, 128, 128);
  QColor shadeLT_ = Qt::white;
  QColor savedLT_;
  bool ltSet_ = false;
  int hOff_ = 5, vOff_ = -5;
  bool transparent_ = true;
  // What the last fit was made for.
  int fitSize_ = -1;
  QSize fitBox_;
  QString fitCaption_;
};
