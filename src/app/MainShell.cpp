/*
 * Hides the player's windows into the notification area and brings them back, and keeps the
 * always-on-top state and the about box. A minimise goes one of two ways: with an active tray icon
 * the windows are hidden and TrayIconTrayDefault shows them again; without one the window manager
 * minimises the main window and restoredByWindowManager ends it. Both ways share minimised_ and
 * playlistWasOpen_, so the playlist reopens only if it was open before.
 */
#include "app/MainShell.h"

#include <QApplication>
#include <QTabWidget>
#include <QDesktopServices>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <stdexcept>

#include "app/MainMenu.h"
#include "app/MainView.h"
#include "playlist/TURLEntryForm.h"
#include "ui/FileChooser.h"
#include "ui/ProgramIcon.h"
#include "ui/TDdhAppExt.h"
#include "ui/TFormAbout.h"
#include "ui/TKTop.h"
#include "ui/WebPages.h"

MainShell::MainShell(QWidget& main, Windows windows, MainMenu& menu, FileChooser& chooser, const QString& site)
    : QObject(&main),
      main_(main),
      windows_(windows),
      menu_(menu),
      chooser_(chooser),
      site_(site),
      ktop_(new TKTop(&main)) {
  // The window appears first: the program's icon (drawn at several sizes)
  // and the notification-area icon (which reaches the session bus or the
  // tray host) follow as soon as it is up.
  QTimer::singleShot(0, this, &MainShell::startTray);
}

void MainShell::startTray() {
  if (trayStarted_) return;
  // Set before the attempt, so a failed one is not repeated; the timer and btnMinimizeClick both
  // get here.
  trayStarted_ = true;
  if (QApplication::windowIcon().isNull()) QApplication::setWindowIcon(programIcon());
  try {
    tray_ = std::make_unique<TDdhAppExt>(&main_);
  } catch (const std::logic_error& e) {
    // tray_ stays null and the player runs on without an icon; the later uses in this class test
    // for that.
    std::fprintf(stderr, "korvo: %s\n", e.what());
  }
  if (tray_) {
    tray_->setTrayHint(MainView::kTitle);
    tray_->setTrayPopup(menu_.pmTray());
    connect(tray_.get(), &TDdhAppExt::OnTrayDefault, this, &MainShell::TrayIconTrayDefault);
    tray_->setTrayIconActive(true);
  }
}

// Defined here, where TDdhAppExt and TFormAbout are complete types, as the unique_ptr members need
// in order to delete them.
MainShell::~MainShell() = default;

bool MainShell::playlistMeantVisible() const {
  return minimised_ ? playlistWasOpen_ : windows_.playlist->isVisible();
}

void MainShell::btnMinimizeClick() {
  startTray();  // a minimise that comes before it must find the icon
  // On a second minimise the playlist is already hidden; reading it again would forget that it was
  // open.
  if (!minimised_) playlistWasOpen_ = windows_.playlist->isVisible();
  // Without a notification area a hidden player could not be found again:
  // the window manager minimises it instead.
  if (!tray_ || !tray_->TrayIconActive() || !TDdhAppExt::available()) {
    minimiseWithoutTray();
    return;
  }
  minimised_ = true;
  main_.hide();
  for (QWidget* w : {windows_.playlist, windows_.artist, windows_.skins}) w->hide();
  if (about_) about_->hide();
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<TURLEntryForm*>(w)) w->hide();
  menu_.setRestoreCaption("&Restore");
}

void MainShell::minimiseWithoutTray() {
  minimised_ = true;
  windows_.playlist->hide();
  main_.showMinimized();
}

void MainShell::restoredByWindowManager() {
  if (!minimised_) return;
  minimised_ = false;
  if (playlistWasOpen_) windows_.playlist->show();
}

void MainShell::TrayIconTrayDefault() {
  restoring_ = true;
  if (!main_.isVisible() || main_.isMinimized()) {
    main_.showNormal();
    // Needs the old minimised_, which is cleared only below.
    if (minimised_ && playlistWasOpen_) windows_.playlist->show();
    menu_.setRestoreCaption("M&inimize");
  }
  minimised_ = false;
  main_.raise();
  main_.activateWindow();
  restoring_ = false;
}

void MainShell::MenuOnTopClick() {
  OnTop = !OnTop;
  ktop_->setKTop(OnTop);
  menu_.setOnTop(OnTop);
}

TFormAbout& MainShell::FormAbout() {
  if (!about_) about_ = std::make_unique<TFormAbout>(site_);
  return *about_;
}

void MainShell::menuAboutClick() {
  // FormAbout() also creates the box, which makes about_ valid for the next line.
  FormAbout().TabbedSheet->setCurrentIndex(0);
  chooser_.openModal(*about_);
}

void MainShell::DadaSearch1Click() { QDesktopServices::openUrl(WebPages::searchProvider(site_)); }

void MainShell::FormCloseQuery() {
  if (tray_) tray_->setTrayIconActive(false);
}
