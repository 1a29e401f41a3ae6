#include "app/MainMenu.h"

#include <QMenu>

#include "playback/PlaybackController.h"
#include "ui/ViewModeSwitcher.h"

MainMenu::MainMenu(QWidget* owner, PlaybackController& playback, ViewModeSwitcher& modes)
    : QObject(owner), popup_(new QMenu(owner)), corner_(new QMenu(owner)) {
  PlaybackController* p = &playback;
  ViewModeSwitcher* v = &modes;
  const auto corners = [v](QMenu* m, const char* tl, const char* tr, const char* bl, const char* br) {
    m->addAction(tl, v, [v] { v->cornerSwitch(ViewMode::TopLeft); });
    m->addAction(tr, v, [v] { v->cornerSwitch(ViewMode::TopRight); });
    m->addAction(bl, v, [v] { v->cornerSwitch(ViewMode::BotLeft); });
    m->addAction(br, v, [v] { v->cornerSwitch(ViewMode::BotRight); });
  };
  corners(corner_, "Top Left", "Top Right", "Bottom Left", "Bottom Right");

  popup_->addAction("&Play", p, &PlaybackController::btnPlayClick);
  popup_->addAction("P&ause", p, &PlaybackController::btnPauseClick);
  popup_->addAction("&Stop", p, &PlaybackController::btnStopClick);
  popup_->addAction("&Next Track", p, &PlaybackController::btnNextClick);
  popup_->addAction("P&revious Track", p, &PlaybackController::btnPrevClick);
  popup_->addSeparator();
  popup_->addAction("&Open File...", this, &MainMenu::openFileRequested);
  popup_->addAction("Open &URL...", this, &MainMenu::openUrlRequested);
  popup_->addAction("Playlis&t", this, &MainMenu::playlistToggleRequested);
  QMenu* view = popup_->addMenu("&View Mode");
  view->addAction("&Main Menu", v, [v] { v->panelSwitch(ViewMode::MainMenu); });
  view->addAction("&EQ Menu", v, [v] { v->panelSwitch(ViewMode::EQ); });
  view->addAction("&ID3 Menu", v, [v] { v->panelSwitch(ViewMode::ID3); });
  view->addAction("&Prefs. Menu", v, [v] { v->panelSwitch(ViewMode::Prefs); });
  view->addSeparator();
  view->addAction("&Small Mode", v, &ViewModeSwitcher::smallSwitch);
  corners(view, "Top &Left", "&Top Right", "&Bottom Left", "Bottom &Right");
  popup_->addAction("&Skins...", this, &MainMenu::skinsRequested);
  popup_->addAction("Set as Default", this, &MainMenu::setAsDefaultRequested);
  popup_->addSeparator();
  popup_->addAction("E&xit", this, &MainMenu::exitRequested);
}

void MainMenu::popup(QPoint globalPos) { popup_->popup(globalPos); }
void MainMenu::popupCorner(QPoint globalPos) { corner_->popup(globalPos); }
