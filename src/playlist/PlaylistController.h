#pragma once

#include <QObject>
#include <QStringList>

struct PlayerState;
class PlaylistModel;
class PlaybackController;
class PlayerView;

// Puts media into the playlist (AddMedia in its five modes, dropped files)
// and carries out the playlist window's list commands. UI thread only.
//
// Duplicates are whole entries compared exactly (case-sensitive) through
// the model's index, so adding n items costs O(n).
class PlaylistController : public QObject {
  Q_OBJECT
 public:
  PlaylistController(PlayerState& state, PlaylistModel& playlist, PlayerView& view, QString programDir,
                     QObject* parent = nullptr);
  void setPlayback(PlaybackController* p) { playback_ = p; }

  // Mode "OpenDialog": files as the dialog returned them, the first being
  // the dialog's FileName.
  void AddMediaOpenDialog(const QStringList& files, bool play);
  void AddMediaDirectory(const QString& folder, bool play);
  void AddMediaUrl(const QString& text, bool play);
  // Mode "Playlist": replaces the list by the file named by PlaylistFile.
  void AddMediaPlaylist(bool play);
  // Mode "M3Ufile": loads and plays the playlist file p.
  void AddMediaM3Ufile(const QString& p);

  void AddDroppedFile(const QString& path);

  void PlaylistClick();      // the user moved the visible selection
  void PlayListDblClick();   // play the selected item
  void menuDeleteSelectedClick();
  void All1Click();          // delete all

  // Where the default list lives, and the rule that resolves PlaylistFile.
  QString defaultListPath() const;
  QString resolvePlaylistFile(const QString& name) const;
  static constexpr const char* kDefaultList = "korvopl.m3u";

  // Saves flTempList for Save (fileName) and for the close sequence.
  bool savePlaylist(const QString& fileName, QString* error) const;

 signals:
  // PlayListChange: the number of items may have changed.
  void PlayListChange();

 private:
  bool appendUnique(const QString& path, const QString& shown);
  void tail(bool play);
  void openPlaylistFile(const QString& p);
  void selectCurrent();
  void selectFirst();

  PlayerState& s_;
  PlaylistModel& playlist_;
  PlayerView& view_;
  QString programDir_;
  PlaybackController* playback_ = nullptr;
  int playlistDepth_ = 0;
};
