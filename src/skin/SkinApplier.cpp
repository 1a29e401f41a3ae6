#include "skin/SkinApplier.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QRegion>
#include <algorithm>

#include "controls/TClearButton.h"
#include "controls/TEZLabel.h"
#include "controls/TImage.h"
#include "controls/TRDText.h"
#include "controls/AnalyzerBox.h"
#include "controls/TSlider.h"
#include "platform/Desktop.h"
#include "platform/IniFile.h"
#include "skin/SkinIni.h"
#include "skin/SkinPictureFiles.h"
#include "skin/TNKImageForm.h"
#include "ui/TFader.h"

namespace {

using SkinPictureFiles::checkImage;
using SkinPictureFiles::copyRect;
using SkinPictureFiles::imageSize;
using SkinPictureFiles::loadImage;

void setColour(QWidget* w, const QColor& c) {
  if (auto* s = qobject_cast<TSlider*>(w)) {
    s->Color = c;
    s->update();
    return;
  }
  QPalette p = w->palette();
  p.setColor(QPalette::Base, c);
  p.setColor(QPalette::Window, c);
  w->setPalette(p);
}

void setTextColour(QWidget* w, const QColor& c) {
  QPalette p = w->palette();
  p.setColor(QPalette::Text, c);
  p.setColor(QPalette::WindowText, c);
  // Selected text inverted, not the text colour on a bar of its own colour
  // (a box whose text is selected would look like a solid block).
  p.setColor(QPalette::Highlight, c);
  p.setColor(QPalette::HighlightedText, p.color(QPalette::Base));
  w->setPalette(p);
}

}  // namespace

SkinApplier::SkinApplier(QString programDir, MainControls& main, ViewState& state, IniFile& settings,
                         const Desktop& desktop, QObject* parent)
    : QObject(parent),
      programDir_(std::move(programDir)),
      c_(main),
      s_(state),
      settings_(settings),
      desktop_(desktop) {}

SkinApplier::~SkinApplier() = default;

bool SkinApplier::hasSkin(const QString& name) const {
  return isSafeSkinName(name) && QFileInfo(skinDirFor(name) + "skin.ini").isFile();
}

QString SkinApplier::startupSkin(const QString& stored, const QStringList& others) const {
  if (hasSkin(stored)) return stored;
  for (const QString& c : QStringList{QStringLiteral("Default")} + others)
    if (hasSkin(c)) return c;
  return QString();
}

QString SkinApplier::applyFirstUsable(const QStringList& candidates) {
  QStringList tried;
  for (const QString& c : candidates) {
    if (tried.contains(c) || (!tried.isEmpty() && !hasSkin(c))) continue;
    tried << c;
    if (ApplySkin(c, true, true)) return c;
  }
  return QString();
}

QPoint SkinApplier::startPlace(const QString& skin, std::optional<int> x, std::optional<int> y,
                               const QList<QRect>& screens) const {
  QSize face = c_.form->size();
  const QSize s = imageSize(skinDirFor(skin), QString::fromLatin1(ViewModes::row(s_.mode).display));
  if (s.isValid()) face = s;
  const QRect work = s_.workArea;
  const QPoint place(x.value_or((work.left() + work.width()) / 2 - face.width() / 2),
                     y.value_or((work.top() + work.height()) / 2 - face.height() / 2));
  const QRect window(place, face);
  QRegion desktop;
  for (const QRect& a : screens.isEmpty() ? QList<QRect>{work} : screens) desktop += a;
  if (QRegion(window).subtracted(desktop).isEmpty()) return place;
  // Left and top win where the window is larger than the work area.
  return {std::max(work.left(), std::min(place.x(), work.right() + 1 - face.width())),
          std::max(work.top(), std::min(place.y(), work.bottom() + 1 - face.height()))};
}

void SkinApplier::fadePhase(bool in) {
  // Only a switch between panels fades; the small and corner modes and a
  // new skin appear at once.
  if (!fades()) return;
  if (s_.fade == FadeMode::Dissolve)
    in ? c_.Fader->ReverseDissolve() : c_.Fader->Dissolve();
  else
    in ? c_.Fader->ReverseBlend() : c_.Fader->Blend();
}

bool SkinApplier::isSafeSkinName(const QString& name) {
  return !name.isEmpty() && !name.contains('/') && !name.contains(QLatin1String("..")) && !name.contains(QChar(0));
}

QImage SkinApplier::cut(const QRect& r, bool pressed) const {
  return copyRect(pressed ? pics_.imgDown : pics_.iDisplay, r);
}

void SkinApplier::place(QWidget* w, const QString& section, const QString& key, QString* error) {
  QString e;
  const QRect r = ini_->rect(section, key, &e);
  if (!e.isEmpty() && error && error->isEmpty()) *error = e;
  w->setGeometry(r);
}

void SkinApplier::sample(QWidget* w) {
  const QPoint p = w->pos() + QPoint(1, 1);
  if (pics_.iDisplay.valid(p)) setColour(w, QColor(pics_.iDisplay.pixel(p)));
}

// A field parked outside the window can be neither seen nor clicked, so it
// must not take the keyboard: Qt gives a window that becomes active to the
// first field that takes focus, and keys typed at the main panel changed
// the hidden fade speed (whose caret, blinking unseen, also woke the player
// twice a second). A field the panel shows takes focus as before.
void SkinApplier::keepKeysInView() {
  const QRect window(QPoint(), pics_.iDisplay.size());
  QList<QLineEdit*> fields = c_.tagFields();
  fields << c_.eBlendRate;
  for (QLineEdit* e : fields) {
    const bool inView = window.intersects(e->geometry());
    if (!inView && e->window()->focusWidget() == e) e->clearFocus();
    e->setFocusPolicy(inView ? Qt::StrongFocus : Qt::NoFocus);
  }
}

bool SkinApplier::loadPictures(const QString& dir, QString* error) {
  SkinPictures p = pics_;
  // Each view mode's pair of pictures is read when that mode is laid out;
  // holding all nine pairs would keep a megabyte of pixels for panels
  // that may never be shown.
  for (const ViewModeRow& row : ViewModes::all())
    if (!checkImage(dir, row.display, error) || !checkImage(dir, row.down, error)) return false;
  // The blank picture is read only for a fade (see applyNow).
  if (!checkImage(dir, "blank.bmp", error) || !loadImage(dir, "thumbseek.bmp", &p.ThumbSeek, error) ||
      !loadImage(dir, "thumbvol.bmp", &p.ThumbVol, error) || !loadImage(dir, "thumbbalance.bmp", &p.ThumbBal, error))
    return false;
  pics_ = p;
  return true;
}

bool SkinApplier::loadViewPictures(const QString& dir, bool reload, QString* error) {
  // Laid out again in the same mode (a corner window put back), the face
  // in hand is the one the file holds. The pressed picture is only held
  // while the buttons and toggles are cut from it, so it is always read.
  const ViewPair wanted{dir, s_.mode};
  const bool faceInHand = !reload && viewPair_ == wanted;
  const ViewModeRow& row = ViewModes::row(s_.mode);
  QImage display = pics_.iDisplay, down;
  if ((!faceInHand && !loadImage(dir, row.display, &display, error)) || !loadImage(dir, row.down, &down, error))
    return false;
  pics_.iDisplay = display;
  pics_.imgDown = down;
  viewPair_ = wanted;
  return true;
}

bool SkinApplier::loadPlaylistPictures(const QString& dir, PlaylistPictures* into, QString* error) {
  if (!loadImage(dir, "playlist.bmp", &into->up, error) || !loadImage(dir, "playlistpressed.bmp", &into->down, error) ||
      !loadImage(dir, "thumbplaylistslider.bmp", &into->thumb, error) ||
      !checkImage(dir, "about_the_artist.bmp", error))
    return false;
  artistDir_ = dir;
  return true;
}

bool SkinApplier::takeLaterPicture(QString* dir, const char* name, QImage* picture) {
  if (dir->isEmpty()) return false;
  QString error;
  if (!loadImage(*dir, name, picture, &error)) {
    emit errorReported(error);
    return false;
  }
  dir->clear();
  return true;
}

void SkinApplier::preparePlaylist() {
  // The playlist's picture is let go while its window is hidden (see
  // layOutPlaylist) and read again as it shows.
  QImage picture;
  if (playlist_ && takeLaterPicture(&playlistDir_, "playlist.bmp", &picture))
    playlist_->iPlayList->restorePixels(picture);
}

void SkinApplier::prepareArtist() {
  // The artist's picture (and the window's outline cut from it) is made
  // when the window is first opened after a skin was applied.
  QImage picture;
  if (artist_ && takeLaterPicture(&artistDir_, "about_the_artist.bmp", &picture)) artist_->setPicture(picture);
}

void SkinApplier::cutButton(TClearButton* b, const QImage& down) {
  // At rest a button is the window's own picture showing through it; only
  // its pushed look is a piece of its own.
  b->PicNormal() = QImage();
  b->PicPushed() = copyRect(down, b->geometry());
  b->update();
}

bool SkinApplier::cutEqualizer(TSlider* s, QString* error) {
  // The equalizer's thumb is read again at every application.
  if (!loadImage(s_.SkinDir, "thumbeq.bmp", &pics_.thumbEQ, error)) return false;
  s->setImage(TSlider::ImageVRuler, cut(s->geometry(), false));
  s->setImage(TSlider::ImageVThumb, pics_.thumbEQ);
  return true;
}

void SkinApplier::cutBar(TSlider* s, const QImage& thumb) {
  const bool vertical = s->orientation() == TSlider::soVertical;
  s->setImage(vertical ? TSlider::ImageVRuler : TSlider::ImageHRuler, cut(s->geometry(), false));
  s->setImage(vertical ? TSlider::ImageVThumb : TSlider::ImageHThumb, thumb);
}

void SkinApplier::showAgain() {
  for (QWidget* w : c_.hiddenDuringApply())
    if (w != c_.TrackName1 && w != c_.Fader) w->show();
  c_.Fader->hide();
  c_.Fader->setPicFrom(QImage());
  c_.Fader->setPicTo(QImage());
  for (TSlider* b : c_.bars()) {
    b->setEnabled(true);
    b->show();
  }
}

bool SkinApplier::ApplySkin(const QString& skinName, bool loadBitmaps, bool rememberPosition) {
  if (depth_ > 0) {
    // Only the newest request matters; pictures loaded by any of them.
    const bool load = loadBitmaps || (pending_ && pending_->loadBitmaps);
    pending_ = Request{skinName, load, rememberPosition};
    cutFades();
    return true;
  }
  ++depth_;
  bool ok = applyNow(skinName, loadBitmaps, rememberPosition);
  while (pending_) {
    const Request r = *pending_;
    pending_.reset();
    s_.FadeFromPanel = false;
    ok = applyNow(r.skin, r.loadBitmaps, r.rememberPosition);
  }
  --depth_;
  fadesCut_ = false;
  emit applyFinished();
  return ok;
}

void SkinApplier::cutFades() {
  if (depth_ == 0) return;
  fadesCut_ = true;
  c_.Fader->cut();
}

bool SkinApplier::applyNow(const QString& skinName, bool loadBitmaps, bool rememberPosition) {
  const auto fail = [this](const QString& why) {
    emit errorReported(why);
    return false;
  };
  const QString dir = skinDirFor(skinName);
  if (!isSafeSkinName(skinName) || !QFileInfo(dir + "skin.ini").isFile()) return fail(kMissingSkin);

  ini_ = std::make_unique<SkinIni>(dir + "skin.ini");
  s_.SkinDir = dir;

  for (QWidget* w : c_.hiddenDuringApply()) w->hide();
  for (TSlider* b : c_.bars()) {
    b->setEnabled(false);
    b->hide();
  }
  // From here on a failure shows the controls again, so the window stays
  // usable with what was applied so far.
  QString error;
  const auto stop = [&] {
    showAgain();
    return fail(error);
  };

  if (loadBitmaps && !loadPictures(dir, &error)) return stop();
  s_.workArea = desktop_.workArea();
  // The fader covers the face while the window is laid out. Only a panel
  // switch fades it (to the skin's blank picture and back): the blank
  // picture is read for that and let go with the rest after.
  QImage blank;
  if (fades() && !loadImage(dir, "blank.bmp", &blank, &error)) return stop();
  c_.Fader->setPicFrom(pics_.iDisplay);
  c_.Fader->setPicTo(blank);
  c_.Fader->show();
  c_.Fader->raise();
  fadePhase(false);
  if (rememberPosition) s_.NormalPosition = c_.form->pos();

  QString section;
  {
    const ViewModeRow& row = ViewModes::row(s_.mode);
    if (!loadViewPictures(dir, loadBitmaps, &error)) return stop();
    c_.FormShaper->setPicture(pics_.iDisplay);
    c_.form->move(ViewModes::position(row, s_.NormalPosition, s_.workArea, c_.form->size()));
    c_.form->raise();
    section = QString::fromLatin1(row.section);
  }
  c_.Fader->setGeometry(0, 0, c_.form->width(), c_.form->height());
  c_.Fader->setPicFrom(pics_.iDisplay);

  for (TSlider* b : c_.bars()) place(b, "None", "None", &error);
  const QList<std::tuple<const char*, TSlider*, TSlider*>> bars = {{"BarSeek", c_.BarSeekHorz, c_.BarSeekVert},
                                                                    {"BarVol", c_.BarVolHorz, c_.BarVolVert},
                                                                    {"BarBalance", c_.BarBalanceHorz, c_.BarBalanceVert}};
  for (const auto& [key, horz, vert] : bars) {
    QString e;
    const SkinIni::Bar b = ini_->bar(section, key, &e);
    if (!e.isEmpty() && error.isEmpty()) error = e;
    TSlider* chosen = b.vertical ? vert : horz;
    chosen->setGeometry(b.rect);
    sample(chosen);
  }

  const QList<QPair<const char*, QWidget*>> placed = {
      {"btnPlay", c_.btnPlay},       {"btnStop", c_.btnStop},         {"btnPause", c_.btnPause},
      {"btnNext", c_.btnNext},       {"btnPrev", c_.btnPrev},         {"btnOpen", c_.btnOpen},
      {"btnFile", c_.btnFile},       {"btnMain", c_.btnMain},         {"btnEQ", c_.btnEQ},
      {"btnPlaylist", c_.btnPlaylist}, {"btnID3", c_.btnID3},         {"btnPrefs", c_.btnPrefs},
      {"btnShrink", c_.btnShrink},   {"btnMinimize", c_.btnMinimize}, {"btnCorner", c_.btnCorner},
      {"btnClose", c_.btnClose},     {"Analyzer", c_.FFT},            {"TrackName", c_.TrackName},
      {"TrackName", c_.TrackName1},  {"TimeCode", c_.TimeCode},       {"KBPS", c_.Kbps},
      {"KHZ", c_.Khz},               {"EQ_On_Off", c_.clbEQOn},       {"Reset", c_.btnResetEQ},
      {"Stop_At_EOF", c_.clbStopAtEOF}, {"Shuffle", c_.MMBShuffle},   {"Repeat", c_.MMBRepeat},
      {"Fade_Dissolve", c_.clbFade_Dissolve}, {"Fade_Blend", c_.clbFade_Blend},
      {"About_The_Artist", c_.btnAboutTheArtist}, {"Save", c_.CLBSaveTag}, {"Remove", c_.CLBRemoveTag},
  };
  for (const auto& [key, w] : placed) place(w, section, key, &error);
  for (int i = 0; i < 10; ++i) {
    place(c_.EQ[size_t(i)], section, QString::asprintf("EQ%02d", i + 1), &error);
    sample(c_.EQ[size_t(i)]);
  }
  const QList<QPair<const char*, QWidget*>> sampled = {
      {"Fade_Speed", c_.eBlendRate}, {"FileName", c_.eFileName}, {"Artist", c_.eArtist}, {"Title", c_.eTitle},
      {"Album", c_.eAlbum},          {"Year", c_.eYear},         {"Genre", c_.eGenre},   {"Comments", c_.eComments},
  };
  for (const auto& [key, w] : sampled) {
    place(w, section, key, &error);
    sample(w);
  }
  keepKeysInView();
  if (!error.isEmpty()) return stop();

  // Fonts: names, then sizes, then colours.
  QFont blend(ini_->fontName(section, "BlendRate_FontName"));
  blend.setPointSize(ini_->fontSize(section, "BlendRate_FontSize"));
  c_.eBlendRate->setFont(blend);
  setTextColour(c_.eBlendRate, ini_->colour(section, "BlendRate_FontForeColor"));
  QFont id3(ini_->fontName(section, "ID3_FontName"));
  id3.setPointSize(ini_->fontSize(section, "ID3_FontSize"));
  for (QLineEdit* e : c_.tagFields()) {
    e->setFont(id3);
    setTextColour(e, ini_->colour(section, "ID3_FontForeColor"));
  }
  const QList<std::tuple<TEZLabel*, const char*, const char*>> labels = {
      {c_.Kbps, "Kbps_FontName", "Kbps_FontColor"},
      {c_.Khz, "Khz_FontName", "Khz_FontColor"},
      {c_.TimeCode, "TimeCode_FontName", "TimeCode_FontColor"}};
  for (const auto& [label, nameKey, colourKey] : labels) {
    QFont f = label->font();
    f.setFamily(ini_->fontName(section, nameKey));
    label->setFont(f);
    label->FontColor = ini_->colour(section, colourKey);
    label->update();
  }
  TRDFont track = c_.TrackName->RDFont();
  track.font = QFont(ini_->fontName(section, "TrackName_FontName"));
  track.font.setPointSize(ini_->fontSize(section, "TrackName_FontSize"));
  track.Color = ini_->colour(section, "TrackName_FontForeColor");
  c_.TrackName->setRDFont(track);
  c_.TrackName1->setFont(track.font);
  // The track name's background is the pixel at its corner exactly; the
  // window's own background follows it.
  const QPoint corner = c_.TrackName->pos();
  const QColor trackColour = pics_.iDisplay.valid(corner) ? QColor(pics_.iDisplay.pixel(corner)) : QColor(Qt::black);
  setColour(c_.TrackName, trackColour);
  setColour(c_.form, trackColour);
  s_.analyserColour = ini_->colour("National", "AnalyzerForeColor");
  c_.FFT->setColour(s_.analyserColour);
  c_.FFT->setBackground(cut(c_.FFT->geometry(), false));
  c_.TrackName->setBackground(cut(c_.TrackName->geometry(), false));

  for (TSlider* eq : c_.EQ)
    if (!cutEqualizer(eq, &error)) return stop();
  for (TClearButton* b : {c_.btnNext, c_.btnPrev, c_.btnPlay, c_.btnPause, c_.btnOpen, c_.btnStop, c_.btnFile,
                          c_.btnMain, c_.btnEQ, c_.btnPlaylist, c_.btnID3, c_.btnPrefs, c_.CLBSaveTag, c_.CLBRemoveTag,
                          c_.btnResetEQ, c_.btnAboutTheArtist, c_.btnShrink, c_.btnClose, c_.btnCorner, c_.btnMinimize})
    cutButton(b, pics_.imgDown);
  cutBar(c_.BarSeekHorz, pics_.ThumbSeek);
  cutBar(c_.BarVolHorz, pics_.ThumbVol);
  cutBar(c_.BarBalanceHorz, pics_.ThumbBal);
  cutBar(c_.BarSeekVert, pics_.ThumbSeek);
  cutBar(c_.BarVolVert, pics_.ThumbVol);
  cutBar(c_.BarBalanceVert, pics_.ThumbBal);
  for (TImage* t : c_.toggles()) t->setFaces(cut(t->geometry(), false), cut(t->geometry(), true));
  // Everything pressed has its piece now.
  pics_.imgDown = QImage();
  emit togglesNeedRefresh();

  if (loadBitmaps && !layOutPlaylist(&error)) return stop();
  fadePhase(true);
  showAgain();
  emit PlayListChange();
  return true;
}

bool SkinApplier::layOutPlaylist(QString* error) {
  PlaylistPictures pics;
  if (!loadPlaylistPictures(s_.SkinDir, &pics, error)) return false;
  if (!playlist_) return true;
  PlaylistControls& p = *playlist_;
  p.form->move(settings_.readInteger("Playlist", "X", 50), settings_.readInteger("Playlist", "Y", 50));
  p.iPlayList->setPicture(pics.up);
  const QString section = QStringLiteral("Playlist");
  QString e;
  const auto put = [&](QWidget* w, const char* key) {
    const QRect r = ini_->rect(section, key, &e);
    w->setGeometry(r);
  };
  put(p.PanelPlaylist, "Playlist");
  put(p.btnAdd, "btnAdd");
  put(p.btnDelete, "btnDelete");
  put(p.btnLoad, "btnLoad");
  put(p.btnSave, "btnSave");
  put(p.btnClose, "btnClose");
  QFont f(ini_->fontName(section, "FontName"));
  f.setPointSize(ini_->fontSize(section, "FontSize"));
  p.Playlist->setFont(f);
  const QPoint listCorner = p.PanelPlaylist->pos() + QPoint(1, 1);
  const QColor listColour = pics.up.valid(listCorner) ? QColor(pics.up.pixel(listCorner)) : Qt::black;
  QPalette pal = p.Playlist->palette();
  pal.setColor(QPalette::Base, listColour);
  pal.setColor(QPalette::Window, listColour);
  const QColor text = ini_->colour(section, "FontForeColor");
  pal.setColor(QPalette::Text, text);
  // The selected row in the skin's own colours: its text colour as the bar.
  pal.setColor(QPalette::Highlight, text);
  pal.setColor(QPalette::HighlightedText, listColour);
  p.Playlist->setPalette(pal);
  const QRect panel = p.PanelPlaylist->geometry();
  // The list has neither frame nor scroll bar of its own (the skinned
  // slider scrolls it): it fills the panel exactly, so the first row is
  // not cut at the top and the last one can be scrolled fully into view.
  p.Playlist->setGeometry(0, 0, panel.width(), panel.height());
  put(p.SliderPlaylist, "ScrollBar");
  const QPoint sliderCorner = p.SliderPlaylist->pos() + QPoint(1, 1);
  if (pics.up.valid(sliderCorner)) p.SliderPlaylist->Color = QColor(pics.up.pixel(sliderCorner));
  QPalette formPal = p.form->palette();
  formPal.setColor(QPalette::Window, listColour);
  p.form->setPalette(formPal);
  emit coloursChanged(listColour, text);
  if (!e.isEmpty()) {
    *error = e;
    return false;
  }
  p.SliderPlaylist->setImage(TSlider::ImageVRuler, copyRect(pics.up, p.SliderPlaylist->geometry()));
  p.SliderPlaylist->setImage(TSlider::ImageVThumb, pics.thumb);
  for (TClearButton* b : {p.btnAdd, p.btnDelete, p.btnLoad, p.btnSave, p.btnClose}) cutButton(b, pics.down);
  // Its pieces are cut; a hidden window keeps its outline and size but not
  // the pixels, which most sessions never show.
  playlistDir_.clear();
  if (!p.form->isVisible()) {
    p.iPlayList->dropPixels();
    playlistDir_ = s_.SkinDir;
  }
  return true;
}
