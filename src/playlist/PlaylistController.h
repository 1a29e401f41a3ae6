#pragma once

#include <QObject>
#include <QStringList>

class IniFile;
class PlaylistModel;
class PlaybackController;
class PlayerView;

// Puts media into the playlist (AddMedia in its five modes, dropped files)
// and carries out the playlist window's list commands. Owns which playlist
// file the player keeps (PlaylistFile) and the remembered last stream.
// UI thread only.
//
// Duplicates are whole entries compared exactly (case-sensitive) through
// the model's index, so adding n items costs O(n).
class PlaylistController : public QObject {
  Q_OBJECT
 public:
  PlaylistController(PlaylistModel& playlist, PlaybackController& playback, PlayerView& view, QString programDir,
                     QObject* parent = nullptr);

  // Mode "OpenDialog": files as the dialog returned them, the first being
  // the dialog's FileName.
  void AddMediaOpenDialog(const QStringList& files, bool play);
  void AddMediaDirectory(const QString& folder, bool play);
  // One item per audio track of the disc in drive, at the list's end;
  // when there are none an error box says why ("no disc in the drive").
  bool AddMediaAudioCd(const QString& drive);
  // append: the playlist window's Add (keeps the list); the main menu's
  // Open URL replaces it.
  void AddMediaUrl(const QString& text, bool play, bool append);
  // Mode "Playlist": replaces the list by the file named by PlaylistFile.
  void AddMediaPlaylist(bool play);
  // Mode "M3Ufile": loads and plays the playlist file p.
  void AddMediaM3Ufile(const QString& p);

  void AddDroppedFile(const QString& path);
  // A later launch's file: a playlist is loaded and played (the hand-off
  // file stays); anything else plays at once. True when it played.
  bool openHandedOver(const QString& song);
  // One of a burst of handed-over files: joins the list's end.
  void appendHandedOver(const QString& path);

  void PlaylistClick();      // the user moved the visible selection
  void PlayListDblClick();   // play the selected item
  void menuDeleteSelectedClick();
  void All1Click();          // delete all

  // Where the default list lives, and the rule that resolves PlaylistFile.
  QString defaultListPath() const;
  QString resolvePlaylistFile(const QString& name) const;
  static constexpr const char* kDefaultList = "korvopl.m3u";

  // The playlist file kept between runs ("m3u"): the default list, or one
  // the user loaded or saved.
  const QString& PlaylistFile() const { return playlistFile_; }
  void setPlaylistFile(const QString& name) { playlistFile_ = name; }
  // Key LastStream as read at start-up, cleared when a playlist file is
  // opened.
  const QString& LastStream() const { return lastStream_; }
  void setLastStream(const QString& path) { lastStream_ = path; }

  // Saves flTempList for Save (fileName) and for the close sequence.
  bool savePlaylist(const QString& fileName, QString* error) const;
  // The close sequence's part: the default list is saved in the program
  // folder; "m3u" names the playlist file to load at the next start.
  bool saveAtClose(IniFile& settings, QString* error) const;

 signals:
  // PlayListChange: the number of items may have changed.
  void PlayListChange();

 private:
  bool appendUnique(const QString& path, const QString& shown);
  // started: the item was already started by the mode itself (a
  // playlist's first entry).
  void tail(bool play, bool started = false);
  void openPlaylistFile(const QString& p);
  void selectCurrent();
  void selectFirst();

  PlaylistModel& playlist_;
  PlaybackController& playback_;
  PlayerView& view_;
  QString programDir_;
  QString playlistFile_;
  QString lastStream_;
  int playlistDepth_ = 0;
};
