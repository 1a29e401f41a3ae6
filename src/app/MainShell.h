#pragma once

#include <QObject>
#include <QPointer>
#include <memory>

class FileChooser;
class MainMenu;
class QWidget;
class TDdhAppExt;
class TFormAbout;
class TKTop;

// The main window's place on the desktop: the notification-area icon,
// minimising to it and restoring from it, always on top, and the about box
// with its web pages. UI thread only.
class MainShell : public QObject {
  Q_OBJECT
 public:
  // The windows a minimise hides besides the main one.
  struct Windows {
    QWidget* playlist;
    QWidget* artist;
    QWidget* skins;
  };
  MainShell(QWidget& main, Windows windows, MainMenu& menu, FileChooser& chooser, const QString& site);
  ~MainShell() override;

  bool OnTop = true;
  bool RestoringFromTray() const { return restoring_; }
  TDdhAppExt* TrayIcon() const { return tray_.get(); }
  TKTop* KTop1() const { return ktop_; }
  // Made the first time it is wanted: most runs never open it.
  TFormAbout& FormAbout();
  // Whether the playlist window is to be open: as it is, or as it was when
  // the player was minimised.
  bool playlistMeantVisible() const;
  bool minimised() const { return minimised_; }

  void btnMinimizeClick();
  void TrayIconTrayDefault();
  void MenuOnTopClick();
  void menuAboutClick();
  void DadaSearch1Click();
  // The main window came back from an ordinary minimise (no notification area).
  void restoredByWindowManager();
  // The close: the icon goes before anything else.
  void FormCloseQuery();

 private:
  void startTray();
  void minimiseWithoutTray();

  QWidget& main_;
  Windows windows_;
  MainMenu& menu_;
  FileChooser& chooser_;
  QString site_;
  std::unique_ptr<TDdhAppExt> tray_;
  TKTop* ktop_;
  std::unique_ptr<TFormAbout> about_;
  bool restoring_ = false;
  bool minimised_ = false;
  bool playlistWasOpen_ = false;
  bool trayStarted_ = false;
};
