#pragma once

#include <QWidget>

class TNKImageForm;

// "About the Artist": a window cut to the skin's about_the_artist.bmp; a
// click anywhere on it closes it.
class TFormArtist : public QWidget {
  Q_OBJECT
 public:
  TFormArtist();
  TNKImageForm* iArtist() const { return iArtist_; }
  // Shows it in front.
  void popUp();

 private:
  TNKImageForm* iArtist_;
};
