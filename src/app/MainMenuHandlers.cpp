// The handlers every menu entry runs, by name: the same ones the skinned
// buttons run.
#include "app/MainMenu.h"
#include "app/MainShell.h"
#include "app/TFormMain.h"
#include "playback/PlaybackController.h"
#include "playlist/PlaylistController.h"
#include "skin/TFormSkins.h"
#include "ui/FileChooser.h"
#include "ui/TfSetAsDefault.h"
#include "ui/ViewModeSwitcher.h"

// Builds the table in which MainMenu looks up what an entry runs. The keys are plain strings, so a
// renamed key must be renamed in the menu's entries too; the compiler does not notice a mismatch.
MainMenu::Handlers TFormMain::menuHandlers() {
  // Both pointers are copied now and must be set before this call. Members reached through this,
  // such as shell_, are read only when an entry runs, so they may be set later; MainShell itself
  // needs a MainMenu to be constructed.
  PlaybackController* p = controller_;
  ViewModeSwitcher* v = switcher_;
  // Returns the function to run later, so v and m are captured by value: panel(ViewMode::EQ) keeps
  // EQ after this call has ended.
  const auto panel = [v](ViewMode m) { return [v, m] { v->panelSwitch(m); }; };
  const auto corner = [v](ViewMode m) { return [v, m] { v->cornerSwitch(m); }; };
  return {
      {"OpenFile1Click", [this] { btnOpenClick(); }},
      {"MenuOpenClick", [this] { MenuOpenClick(); }},
      {"menu_SkinsClick",
       [this] {
         formSkins_->show();
         // show() alone does not bring forward a window that is already open behind others.
         formSkins_->raise();
       }},
      {"MenuOnTopClick", [this] { shell_->MenuOnTopClick(); }},
      {"SetasDefault1Click", [this] { chooser_->openModal(*setAsDefault_); }},
      {"btnMainClick", panel(ViewMode::MainMenu)},
      {"btnEQClick", panel(ViewMode::EQ)},
      {"btnID3Click", panel(ViewMode::ID3)},
      {"btnPrefsClick", panel(ViewMode::Prefs)},
      {"MenuTop_LeftClick", corner(ViewMode::TopLeft)},
      {"MenuTop_RightClick", corner(ViewMode::TopRight)},
      {"MenuBot_LeftClick", corner(ViewMode::BotLeft)},
      {"MenuBot_RightClick", corner(ViewMode::BotRight)},
      {"menu_SmallClick", [v] { v->smallSwitch(); }},
      {"btnPlaylistClick", [this] { btnPlaylistClick(); }},
      {"btnPlayClick", [p] { p->play(); }},
      {"btnPauseClick", [p] { p->togglePause(); }},
      {"btnStopClick", [p] { p->stop(); }},
      {"btnNextClick", [p] { p->next(); }},
      {"btnPrevClick", [p] { p->previous(); }},
      {"MMBShuffleClick", [p] { p->toggleShuffle(); }},
      {"MMBRepeatClick", [p] { p->toggleRepeat(); }},
      {"DadaSearch1Click", [this] { shell_->DadaSearch1Click(); }},
      {"menuAboutClick", [this] { shell_->menuAboutClick(); }},
      {"Minimize1Click", [this] { shell_->btnMinimizeClick(); }},
      {"TrayIconTrayDefault", [this] { shell_->TrayIconTrayDefault(); }},
      {"Exit1Click", [this] { btnCloseClick(); }},
  };
}

void TFormMain::MenuOpenClick() {
  // Without a URL from the chooser, nothing is added.
  if (const std::optional<QString> url = chooser_->chooseUrl(this)) adder_->AddMediaUrl(*url, true, false);
}
