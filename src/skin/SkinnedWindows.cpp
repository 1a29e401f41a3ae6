/*
 * Builds the child widgets that a skin arranges on the main and playlist windows and hands them
 * back as structs of plain pointers. Qt parenting owns the widgets, so the structs can be copied
 * freely, but their pointers hold only while the form lives. The main window's controls start
 * hidden, whereas the playlist's are left to appear with their window.
 */
#include "skin/SkinnedWindows.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>

#include "controls/TClearButton.h"
#include "controls/TEZLabel.h"
#include "controls/TImage.h"
#include "controls/TRDText.h"
#include "controls/AnalyzerBox.h"
#include "controls/TSlider.h"
#include "audio/Mixer.h"
#include "playback/PlaybackEngine.h"
#include "skin/TNKImageForm.h"
#include "ui/TFader.h"

namespace {

// The parent deletes the widget. The name is copied into a QString, so a temporary buffer will do.
template <class T>
T* named(QWidget* parent, const char* name) {
  auto* w = new T(parent);
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

// Without the explicit hide(), Qt would show the child along with its parent.
template <class T>
T* hidden(QWidget* parent, const char* name) {
  T* w = named<T>(parent, name);
  w->hide();
  return w;
}

TSlider* slider(QWidget* parent, const char* name, bool vertical, int min, int max, int increment, int value) {
  auto* s = hidden<TSlider>(parent, name);
  s->setOptions(0);
  s->setNumThumbStates(2);
  if (vertical) s->setOrientation(TSlider::soVertical);
  s->setIncrement(increment);
  // The range goes in before the value, because the slider clamps values to its range.
  s->setMaxValue(max);
  s->setMinValue(min);
  s->setValue(value);
  s->Color = Qt::black;
  s->setFocusPolicy(Qt::NoFocus);
  return s;
}

QLineEdit* edit(QWidget* parent, const char* name) {
  auto* e = hidden<QLineEdit>(parent, name);
  e->setFrame(false);
  return e;
}

}  // namespace

// Many pointers in the struct have no initialiser and are indeterminate until assigned here, so a
// control added there needs its line here before hiddenDuringApply() or toggles() may list it.
MainControls MainControls::create(QWidget* form) {
  MainControls c;
  c.form = form;
  c.FormShaper = TNKImageForm::forSkin(form, "FormShaper");
// One token gives both the member and the object name, so the two cannot drift apart.
#define BUTTON(n) c.n = hidden<TClearButton>(form, #n)
  BUTTON(btnPlay); BUTTON(btnStop); BUTTON(btnPause); BUTTON(btnNext); BUTTON(btnPrev); BUTTON(btnOpen);
  BUTTON(btnFile); BUTTON(btnMain); BUTTON(btnEQ); BUTTON(btnID3); BUTTON(btnPrefs); BUTTON(btnPlaylist);
  BUTTON(btnShrink); BUTTON(btnCorner); BUTTON(btnMinimize); BUTTON(btnClose); BUTTON(btnResetEQ);
  BUTTON(btnAboutTheArtist); BUTTON(CLBSaveTag); BUTTON(CLBRemoveTag);
#undef BUTTON
  c.BarSeekHorz = slider(form, "BarSeekHorz", false, 0, 300, 1, 0);
  c.BarVolHorz = slider(form, "BarVolHorz", false, 0, Mixer::kFullScale, 1, 0);
  c.BarBalanceHorz = slider(form, "BarBalanceHorz", false, 0, 100, 1, 50);
  c.BarVolVert = slider(form, "BarVolVert", true, 0, Mixer::kFullScale, 1, 0);
  c.BarSeekVert = slider(form, "BarSeekVert", true, 0, 300, 10, 0);
  c.BarBalanceVert = slider(form, "BarBalanceVert", true, 0, 100, 1, 50);
  // i = 0 makes "EQ01" and i = 9 makes "EQ10": the index is one below the number in the name. The
  // qPrintable() buffer lives until the statement ends, by when the name has been copied.
  for (int i = 0; i < 10; ++i)
    c.EQ[size_t(i)] = slider(form, qPrintable(QString::asprintf("EQ%02d", i + 1)), true, -kBandLevelMax, kBandLevelMax, 1, 0);
  c.FFT = hidden<AnalyzerBox>(form, "FFT");
  c.TrackName = hidden<TRDText>(form, "TrackName");
  c.TrackName1 = hidden<QLabel>(form, "TrackName1");
  c.TimeCode = hidden<TEZLabel>(form, "TimeCode");
  c.Kbps = hidden<TEZLabel>(form, "Kbps");
  c.Khz = hidden<TEZLabel>(form, "Khz");
  for (TEZLabel* l : {c.TimeCode, c.Kbps, c.Khz}) l->FontColor = Qt::yellow;
  c.Kbps->setCaption("0");
  c.Khz->setCaption("0");
  c.Kbps->Alignment = c.Khz->Alignment = Qt::AlignRight;
#define IMAGE(n) c.n = hidden<TImage>(form, #n)
  IMAGE(clbEQOn); IMAGE(clbStopAtEOF); IMAGE(MMBShuffle); IMAGE(MMBRepeat); IMAGE(clbFade_Dissolve); IMAGE(clbFade_Blend);
#undef IMAGE
  c.eBlendRate = edit(form, "eBlendRate");
  c.eBlendRate->setMaxLength(3);
  c.eFileName = edit(form, "eFileName");
  c.eFileName->setReadOnly(true);
  c.eArtist = edit(form, "eArtist");
  c.eTitle = edit(form, "eTitle");
  c.eAlbum = edit(form, "eAlbum");
  c.eYear = edit(form, "eYear");
  c.eGenre = edit(form, "eGenre");
  c.eComments = edit(form, "eComments");
  c.Fader = hidden<TFader>(form, "Fader");
  return c;
}

// Leaves out form, FormShaper and the six seek, volume and balance sliders, which bars() returns.
QList<QWidget*> MainControls::hiddenDuringApply() const {
  QList<QWidget*> l = {btnNext, btnPrev, btnPlay, btnStop, btnPause, btnOpen, btnMain, btnEQ, btnID3,
                       btnPlaylist, btnPrefs, btnFile, FFT, TimeCode, Kbps, Khz, TrackName, TrackName1, clbEQOn};
  for (TSlider* s : EQ) l << s;
  l << btnResetEQ << eFileName << eArtist << eTitle << eAlbum << eYear << eGenre << eComments << CLBSaveTag
    << CLBRemoveTag << clbStopAtEOF << btnAboutTheArtist << eBlendRate << clbFade_Dissolve << clbFade_Blend
    << MMBShuffle << MMBRepeat << Fader << btnMinimize << btnShrink << btnClose << btnCorner;
  return l;
}

PlaylistControls PlaylistControls::create(QWidget* form) {
  PlaylistControls c;
  c.form = form;
  c.iPlayList = TNKImageForm::forSkin(form, "iPlayList");
  c.btnAdd = named<TClearButton>(form, "btnAdd");
  c.btnDelete = named<TClearButton>(form, "btnDelete");
  c.btnLoad = named<TClearButton>(form, "btnLoad");
  c.btnSave = named<TClearButton>(form, "btnSave");
  c.btnClose = named<TClearButton>(form, "btnClose");
  c.PanelPlaylist = named<QWidget>(form, "PanelPlaylist");
  // A child of the panel, not of the form: its position counts from the panel's corner, and it is
  // clipped and hidden with the panel.
  c.Playlist = named<QListView>(c.PanelPlaylist, "Playlist");
  c.Playlist->setFrameShape(QFrame::NoFrame);
  c.Playlist->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  c.Playlist->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Lets the view measure one row and reuse the size, which holds only while all rows are equally
  // high.
  c.Playlist->setUniformItemSizes(true);
  c.SliderPlaylist = named<TSlider>(form, "SliderPlaylist");
  c.SliderPlaylist->setOptions(0);
  c.SliderPlaylist->setOrientation(TSlider::soVertical);
  c.SliderPlaylist->setIncrement(1);
  c.SliderPlaylist->setFocusPolicy(Qt::NoFocus);
  return c;
}
