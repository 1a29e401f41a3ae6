#pragma once

#include <QImage>
#include <QString>
#include <array>

class QLabel;
class QLineEdit;
class QListView;
class QWidget;
class TClearButton;
class TEZLabel;
class TImage;
class TNKImageForm;
class TRDText;
class AnalyzerBox;
class TSlider;
class TFader;

// Every control of the main window that the skin places, created hidden
// on the main window; the skin shows them. Built by create().
struct MainControls {
  QWidget* form = nullptr;
  TNKImageForm* FormShaper = nullptr;
  TClearButton *btnPlay, *btnStop, *btnPause, *btnNext, *btnPrev, *btnOpen, *btnFile, *btnMain, *btnEQ, *btnID3,
      *btnPrefs, *btnPlaylist, *btnShrink, *btnCorner, *btnMinimize, *btnClose, *btnResetEQ, *btnAboutTheArtist,
      *CLBSaveTag, *CLBRemoveTag;
  TSlider *BarSeekHorz, *BarSeekVert, *BarVolHorz, *BarVolVert, *BarBalanceHorz, *BarBalanceVert;
  std::array<TSlider*, 10> EQ{};
  AnalyzerBox* FFT = nullptr;
  TRDText* TrackName = nullptr;
  QLabel* TrackName1 = nullptr;
  TEZLabel *TimeCode, *Kbps, *Khz;
  TImage *clbEQOn, *clbStopAtEOF, *MMBShuffle, *MMBRepeat, *clbFade_Dissolve, *clbFade_Blend;
  QLineEdit *eBlendRate, *eFileName, *eArtist, *eTitle, *eAlbum, *eYear, *eGenre, *eComments;
  TFader* Fader = nullptr;

  static MainControls create(QWidget* form);
  // The controls a skin application hides while it lays the window out and
  // shows again at its end.
  QList<QWidget*> hiddenDuringApply() const;
  QList<TSlider*> bars() const {
    return {BarSeekHorz, BarSeekVert, BarVolHorz, BarVolVert, BarBalanceHorz, BarBalanceVert};
  }
  // The pictures that show a state by their face: off from the display
  // picture, on from the pressed one.
  QList<TImage*> toggles() const {
    return {clbEQOn, clbStopAtEOF, MMBShuffle, MMBRepeat, clbFade_Dissolve, clbFade_Blend};
  }
  QList<QLineEdit*> tagFields() const { return {eFileName, eArtist, eTitle, eAlbum, eYear, eGenre, eComments}; }
};

// The playlist window's skinned controls.
struct PlaylistControls {
  QWidget* form = nullptr;
  TNKImageForm* iPlayList = nullptr;
  TClearButton *btnAdd, *btnDelete, *btnLoad, *btnSave, *btnClose;
  QWidget* PanelPlaylist = nullptr;
  QListView* Playlist = nullptr;
  TSlider* SliderPlaylist = nullptr;

  static PlaylistControls create(QWidget* form);
};

// The pictures a skin application keeps between calls.
struct SkinPictures {
  QImage ThumbSeek, ThumbVol, ThumbBal, thumbEQ;
  // The current view mode's pictures, normal and pressed; the pressed one
  // only while the controls are cut from it.
  QImage iDisplay, imgDown;
};
