#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>

#include "skin/SkinnedWindows.h"

class IniFile;
class SkinIni;
class TNKImageForm;

// Lays the skinned windows out from a skin for the current view mode:
// pictures, outline, every control's place, pictures and colours, fonts,
// and (when pictures are loaded) the playlist and artist windows.
// UI thread only.
class SkinApplier {
 public:
  // The view-mode state the application reads and writes; owned by the
  // main window.
  struct State {
    QString ViewMode = QStringLiteral("Main_Menu");
    bool FadeFromPanel = false;
    QString FadeMode = QStringLiteral("Dissolve");
    QPoint NormalPosition;
    bool IgnoreNextPress = false;
    QRect workArea;
    QColor analyserColour;
    QString SkinDir;
  };

  SkinApplier(QString programDir, MainControls& main, State& state, IniFile& settings);
  ~SkinApplier();

  void setPlaylist(PlaylistControls* p) { playlist_ = p; }
  void setArtist(TNKImageForm* a) { artist_ = a; }

  // Hooks the other subsystems fill: the fade halves, the toggle images'
  // refresh (each handler run twice), the playlist's refit, the desktop
  // work area, errors for the user.
  std::function<void()> FadeOutPhase, FadeInPhase, RefreshToggles, PlayListChange;
  std::function<QRect()> WorkArea;
  std::function<void(const QString&)> ReportError;

  static constexpr const char* kMissingSkin =
      "Requested Skin File does not exist.  Choose another skin or check the KorvoSkins directory and make sure "
      "everything is ok.";

  // False when the skin could not be applied (the user has been told why).
  bool ApplySkin(const QString& skinName, bool loadBitmaps, bool rememberPosition);
  // Only the pictures (what the skins dialog loads before applying); false
  // with *error naming the file that failed.
  bool loadPictures(const QString& skinDir, QString* error);
  bool loadPlaylistPictures(const QString& skinDir, QString* error);

  static bool isSafeSkinName(const QString& name);
  QString skinDirFor(const QString& name) const { return programDir_ + "KorvoSkins/" + name + "/"; }

  const SkinPictures& pictures() const { return pics_; }
  SkinIni* skinIni() const { return ini_.get(); }
  // The face of a control's rectangle in the normal or pressed picture.
  QImage cut(const QRect& r, bool pressed) const;

 private:
  void place(QWidget* w, const QString& section, const QString& key, QString* error);
  void sample(QWidget* w);
  void cutButton(TClearButton* b, const QImage& up, const QImage& down);
  bool cutEqualizer(TSlider* s, QString* error);
  void cutBar(TSlider* s, const QImage& thumb);
  bool layOutPlaylist(QString* error);
  void showAgain();

  QString programDir_;
  MainControls& c_;
  State& s_;
  IniFile& settings_;
  PlaylistControls* playlist_ = nullptr;
  TNKImageForm* artist_ = nullptr;
  SkinPictures pics_;
  std::unique_ptr<SkinIni> ini_;
};
