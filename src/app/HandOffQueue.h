#pragma once

#include <QObject>
#include <QTimer>

class PlaylistController;

// Files handed over by later launches. A lone one is handled as message
// 1025 always was: a playlist is loaded and played (the hand-off file
// stays); anything else plays at once, the hand-off file is deleted and the
// window comes to the front. When more arrive in a short burst (a file
// manager opening twenty files starts twenty launches), the first keeps
// playing and all of them join the playlist, in arrival order.
// UI thread only.
class HandOffQueue : public QObject {
  Q_OBJECT
 public:
  static constexpr int kBurstMs = 1000;

  HandOffQueue(QString programDir, PlaylistController& playlist, QObject* parent = nullptr);
  void WMHandOff(const QString& song);
  // One item the user asked for by itself (the desktop's media controls):
  // it plays, or its list loads, however soon after another it comes, and
  // any burst of launches ends with it.
  void openNow(const QString& song);
  // The player started with song on its own command line (joined: it is in
  // the playlist already). Launches of the same burst, which found this
  // player starting and handed their files to it, join after it: they are
  // delivered right after the start, before the event loop runs again.
  void startedWith(const QString& song, bool joined);

 signals:
  void bringToFront();

 private:
  QString handOffFile_;
  PlaylistController& playlist_;
  QTimer burst_;
  QString first_;
  bool firstJoined_ = false;
  bool startBurst_ = false;
};
