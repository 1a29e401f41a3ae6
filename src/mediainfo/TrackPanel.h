#pragma once

#include <QString>
#include <QStringList>

#include "mediainfo/TMPEGAudio.h"

class PlayerView;

// The ID3 panel's logic: fills the edit boxes from the analysis of each
// stream the MPEG decoder opens, and saves or removes the tag from what the
// user typed. The window binds its edit boxes to the texts below. UI thread.
class TrackPanel {
 public:
  explicit TrackPanel(PlayerView& view) : view_(view) {}

  // The edit boxes' texts.
  QString eFileName, eTitle, eArtist, eAlbum, eYear, eComments, eGenre;
  // The hidden genre list's selection: 0 … 79, or 80 for "Unknown".
  int genreIndex = 80;

  // The decoder opened a stream: the name-and-tag part of the handler.
  void XaudioPlayerNotifyInputName(const QString& name, const QString& currentPath);
  // Returns false with *error set when the file could not be changed; the
  // boxes keep what the user typed either way.
  bool CLBSaveTagClick(QString* error = nullptr);
  // What the tag cannot hold of what was typed: one line a field, naming
  // the characters (outside Latin-1) that would be saved as "?". Empty
  // when everything fits.
  QStringList unheldCharacters() const;
  bool CLBRemoveTagClick(QString* error = nullptr);

  TMPEGAudio& info() { return info_; }

 private:
  PlayerView& view_;
  TMPEGAudio info_;
  uint8_t genreRead_ = 255;  // the genre byte of the tag as read
};

// The scrolling track name: what it shows, what it restores after a
// temporary message, and the scroll step of each analyser tick.
class TrackNameDisplay {
 public:
  QString text;             // what TrackName (and TrackName1) show
  QString SavedTrackName;
  bool TrackNameScrolling = true;
  int OffsetX = 0;

  void ShowTrackName(const QString& t) {
    text = t;
    if (TrackNameScrolling) SavedTrackName = t;
  }
  // One tick: textWidth is the text's width in pixels, boxWidth the
  // display's. Moves 2 pixels left; once the text has left on the left it
  // enters again from the right edge.
  void scrollStep(int textWidth, int boxWidth) {
    if (!TrackNameScrolling) return;
    if (OffsetX > -textWidth)
      OffsetX -= 2;
    else
      OffsetX = boxWidth;
  }
};
