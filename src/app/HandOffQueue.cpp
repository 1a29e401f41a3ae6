/*
 * Sorts handed-over files into those that open at once and those that join the playlist. A
 * single-shot timer marks a burst as running, while first_ and firstJoined_ remember the file that
 * opened it, so that it is appended once, ahead of the second.
 */
#include "app/HandOffQueue.h"

#include <QFile>

#include "platform/SingleInstance.h"
#include "playback/EngineRegistry.h"
#include "playlist/PlaylistController.h"

HandOffQueue::HandOffQueue(QString programDir, PlaylistController& playlist, QObject* parent)
    : QObject(parent), handOffFile_(SingleInstance::handOffFile(programDir)), playlist_(playlist) {
  burst_.setSingleShot(true);
  burst_.setInterval(kBurstMs);
}

void HandOffQueue::startedWith(const QString& song, bool joined) {
  if (song.isEmpty() || EngineRegistry::isPlaylistFile(song)) return;
  first_ = song;
  firstJoined_ = joined;
  // Only what waited for the start, delivered before the event loop runs
  // again: a launch after that plays its file as a lone one does.
  startBurst_ = true;
  QTimer::singleShot(0, this, [this] { startBurst_ = false; });
}

void HandOffQueue::WMHandOff(const QString& song) {
  const bool playlistFile = EngineRegistry::isPlaylistFile(song);
  if ((burst_.isActive() || startBurst_) && !playlistFile) {
    // A playlist that opened the burst is not appended as an entry; the songs after it still join.
    if (!firstJoined_ && !EngineRegistry::isPlaylistFile(first_)) playlist_.appendHandedOver(first_);
    firstJoined_ = true;
    playlist_.appendHandedOver(song);
    // Restarts the full interval: songs at 0, 800 and 1600 ms form one burst, though the last
    // comes over kBurstMs after the first.
    burst_.start();
    return;
  }
  first_ = song;
  firstJoined_ = false;
  burst_.start();
  if (!playlist_.openHandedOver(song)) return;
  QFile::remove(handOffFile_);
  emit bringToFront();
}

void HandOffQueue::openNow(const QString& song) {
  burst_.stop();
  startBurst_ = false;
  first_ = song;
  firstJoined_ = false;
  playlist_.openHandedOver(song);
}
