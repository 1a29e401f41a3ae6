#pragma once

#include <QColor>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>
#include <memory>
#include <optional>

#include "skin/SkinFolders.h"
#include "skin/SkinnedWindows.h"
#include "ui/ViewState.h"

class Desktop;
class IniFile;
class SkinIni;
class TNKImageForm;

// Lays the skinned windows out from a skin for the current view mode:
// pictures, outline, every control's place, pictures and colours, fonts,
// and (when pictures are loaded) the playlist and artist windows. A panel
// switch fades out before and in after the new layout. UI thread only.
class SkinApplier : public QObject {
  Q_OBJECT
 public:
  SkinApplier(QString programDir, MainControls& main, ViewState& state, IniFile& settings, const Desktop& desktop,
              QObject* parent = nullptr);
  ~SkinApplier() override;

  void setPlaylist(PlaylistControls* p) { playlist_ = p; }
  void setArtist(TNKImageForm* a) { artist_ = a; }

  static constexpr const char* kMissingSkin =
      "Requested Skin File does not exist.  Choose another skin or check the KorvoSkins directory and make sure "
      "everything is ok.";

  // False when the skin could not be applied (the user has been told why).
  // Asked again while a panel fades (the user chose another panel, say),
  // it cuts the fade, lets the running application finish and then applies
  // the newest request at once, without a fade: requests never pile up.
  bool ApplySkin(const QString& skinName, bool loadBitmaps, bool rememberPosition);
  bool applying() const { return depth_ > 0; }
  // Ends the running fade and skips the rest of this application's fading
  // (a close was asked for meanwhile).
  void cutFades();
  // Only the pictures: those every view mode shares, and each mode's own
  // pair checked by its header (read when the mode is laid out); false
  // with *error naming the file that failed.
  bool loadPictures(const QString& skinDir, QString* error);
  // Gives the artist window its picture from the skin applied last, once;
  // run before the window opens.
  void prepareArtist();
  // Gives the playlist window its picture again if it was let go while
  // the window was hidden; run as the window shows.
  void preparePlaylist();

  // The skin to start with: the stored one while it is there, else
  // "Default", else the first of the others (listing order) that has a
  // skin.ini; empty when there is none.
  QString startupSkin(const QString& stored, const QStringList& others) const;
  bool hasSkin(const QString& name) const;
  // Applies the first of candidates that applies (pictures loaded, place
  // remembered) and returns its name; empty when none did.
  QString applyFirstUsable(const QStringList& candidates);
  // Where the window starts: the stored place, else centred in the work
  // area by the size the skin will give it (it has none of its own yet).
  // A stored place where some of the window would be on no screen (one
  // since unplugged, a smaller one) is moved the least that brings it
  // into the work area.
  QPoint startPlace(const QString& skin, std::optional<int> x, std::optional<int> y,
                    const QList<QRect>& screens = {}) const;

  static bool isSafeSkinName(const QString& name);
  // The user's own skin folder or the shipped one (see SkinFolders).
  QString skinDirFor(const QString& name) const { return SkinFolders::dirOf(programDir_, name); }

  const SkinPictures& pictures() const { return pics_; }
  SkinIni* skinIni() const { return ini_.get(); }

 signals:
  // The toggle images are cut anew: their handlers paint them.
  void togglesNeedRefresh();
  // The layout is done: the playlist refits, the analyser timer rechecks.
  void PlayListChange();
  // The outermost application (and any request it took on) has ended.
  void applyFinished();
  void errorReported(const QString& text);
  // The skin's list colours, which the menus and dialogs take too.
  void coloursChanged(const QColor& background, const QColor& text);

 private:
  // The face of a control's rectangle in the normal or pressed picture.
  QImage cut(const QRect& r, bool pressed) const;
  bool fades() const { return s_.FadeFromPanel && !fadesCut_; }
  // Reads a picture a window takes when it opens from the skin *dir names
  // (nothing when it names none) and forgets the skin; a picture that
  // cannot be read is reported.
  bool takeLaterPicture(QString* dir, const char* name, QImage* picture);
  void place(QWidget* w, const QString& section, const QString& key, QString* error);
  void sample(QWidget* w);
  void keepKeysInView();
  void cutButton(TClearButton* b, const QImage& down);
  bool cutEqualizer(TSlider* s, QString* error);
  void cutBar(TSlider* s, const QImage& thumb);
  bool layOutPlaylist(QString* error);
  void showAgain();
  void fadePhase(bool in);
  bool applyNow(const QString& skinName, bool loadBitmaps, bool rememberPosition);
  bool loadViewPictures(const QString& skinDir, bool reload, QString* error);
  // The playlist window's pictures, held while it is laid out.
  struct PlaylistPictures {
    QImage up, down, thumb;
  };
  bool loadPlaylistPictures(const QString& skinDir, PlaylistPictures* into, QString* error);

  struct Request {
    QString skin;
    bool loadBitmaps, rememberPosition;
  };
  std::optional<Request> pending_;
  int depth_ = 0;
  bool fadesCut_ = false;

  QString programDir_;
  MainControls& c_;
  ViewState& s_;
  IniFile& settings_;
  const Desktop& desktop_;
  PlaylistControls* playlist_ = nullptr;
  TNKImageForm* artist_ = nullptr;
  SkinPictures pics_;
  // Where iDisplay was read from.
  struct ViewPair {
    QString dir;
    ViewMode mode;
    bool operator==(const ViewPair&) const = default;
  };
  std::optional<ViewPair> viewPair_;
  // The skin whose artist picture the artist window has still to take.
  QString artistDir_;
  // The skin whose picture the hidden playlist window has let go.
  QString playlistDir_;
  std::unique_ptr<SkinIni> ini_;
};
