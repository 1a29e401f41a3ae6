#pragma once

#include <QObject>

class QLineEdit;
class TFader;

// The preferences panel's fade speed box (eBlendRate): it holds 0 … 255,
// Up and Down step it, and each number it takes becomes both of the
// fader's rates. Text that is not a number is left alone until it is one
// again (the rates keep their last value). UI thread only.
class FadeSpeedEdit : public QObject {
  Q_OBJECT
 public:
  FadeSpeedEdit(QLineEdit* edit, TFader* fader, QObject* parent = nullptr);

  void eBlendRateChange();

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  QLineEdit* edit_;
  TFader* fader_;
};
