#pragma once

#include <QDialog>

class TNKImageForm;

// "About the Artist": a window cut to the skin's about_the_artist.bmp,
// centred on the screen and above the others, shown modally; a click
// anywhere on it closes it.
class TFormArtist : public QDialog {
  Q_OBJECT
 public:
  TFormArtist();
  TNKImageForm* iArtist() const { return iArtist_; }

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  TNKImageForm* iArtist_;
};
