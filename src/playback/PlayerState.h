#pragma once

#include <QString>

// The player's unit-level state beside the main window. Owned by the main
// window; the controller and the adding code read and change it. UI thread.
struct PlayerState {
  QString EngineKind;   // "MPEG", "VQF", "CDPLAYER", "MEDIAPLAYER", "MODPLAYER" or empty
  QString CurrentExt;   // lower-cased extension of the item last dispatched
  QString CurrentPath;  // the current item's path or URL
  bool IsPlaying = false;
  bool IsPaused = false;
  bool RepeatOn = false;
  bool ShuffleOn = false;
  bool StopAtEOF = false;
  // The remembered last stream: key LastStream as read at start-up, cleared
  // when a playlist file is opened.
  QString LastStream;
  QString PlaylistFile;
  bool AppendMode = false;
};
