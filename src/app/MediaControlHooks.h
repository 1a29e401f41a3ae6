#pragma once

#include <QString>
#include <functional>

#include "app/Mpris.h"

class PlaybackController;
class PlayerView;
class QWidget;
class SongPosition;
class TMPEGAudio;
class TrackNameScroller;
class TSlider;
class VolumeControls;

// The ID3v2 title, artist and album the MPEG decoder read from the file
// at path (the TAG panel edits the ID3v1 tag alone).
struct DecoderTags {
  QString path, title, artist, album;
};

// What the desktop's media controls reach: the main window's parts, so each
// call goes to the handler the matching button or bar would call.
struct MediaControlParts {
  QWidget& window;
  PlaybackController& controller;
  SongPosition& position;
  PlayerView& view;
  TrackNameScroller& trackName;
  // The analysis of the MPEG item the decoder opened last.
  const TMPEGAudio& mediaInfo;
  const DecoderTags& decoderTags;
  TSlider& volumeBar;
  VolumeControls& volume;
  // Plays an item the desktop opens (a playlist is loaded instead).
  std::function<void(const QString&)> handOff;
};

// The hooks MPRIS calls, over those parts. UI thread only.
Mpris::Hooks mediaControlHooks(const MediaControlParts& parts);
