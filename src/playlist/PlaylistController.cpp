/*
 * Fills the playlist from opened files, folders, CDs, addresses and playlist files, and hands the
 * path to play to the playback controller. The current path lives in the playback controller,
 * while the selected and navigation indexes live in the model, so methods here keep the two in
 * step. Many of the adding methods end in tail(), which optionally starts playback, updates the
 * shown name and emits PlayListChange. playlistFile_ names the list that AddMediaPlaylist reads,
 * and at closing it decides whether the entries or just the file's name are saved.
 */
#include "playlist/PlaylistController.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include "playback/EngineRegistry.h"
#include "playback/PlaybackController.h"
#include "playback/PlayerView.h"
#include "platform/FileNames.h"
#include "platform/IniFile.h"
#include "playlist/PlaylistFile.h"
#include "playlist/PlaylistModel.h"

namespace {
// Built once, on the first call, so the extensions are not asked for again for each folder. They
// are compared with their dot and in lower case.
const QSet<QString>& folderExtensions() {
  static const QSet<QString> set = [] {
    const QStringList l = EngineRegistry::mediaExtensions();
    return QSet<QString>(l.begin(), l.end());
  }();
  return set;
}
}  // namespace

// The three references are kept, so their objects must outlive this one. programDir must end with
// a separator, since file names are joined to it directly.
PlaylistController::PlaylistController(PlaylistModel& playlist, PlaybackController& playback, PlayerView& view,
                                       QString programDir, QObject* parent)
    : QObject(parent), playlist_(playlist), playback_(playback), view_(view), programDir_(std::move(programDir)) {}

QString PlaylistController::defaultListPath() const { return programDir_ + kDefaultList; }

QString PlaylistController::resolvePlaylistFile(const QString& name) const {
  // The default list, and any relative name, lives in the program folder,
  // wherever the player was started from.
  if (name.isEmpty() || QDir::isAbsolutePath(name)) return name;
  return programDir_ + name;
}

// False means the path was already listed: the old entry keeps its place and its shown text.
bool PlaylistController::appendUnique(const QString& path, const QString& shown) {
  // The empty text never counts as present.
  if (!path.isEmpty() && playlist_.contains(path)) return false;
  playlist_.append(path, shown);
  return true;
}

void PlaylistController::selectCurrent() {
  playlist_.setNavigationIndex(playlist_.FindPath(playback_.CurrentPath()));
  playlist_.setSelectedIndex(playlist_.NavigationIndex());
}

void PlaylistController::selectFirst() {
  playlist_.setNavigationIndex(0);
  playlist_.setSelectedIndex(0);
}

// play starts the current path here; started says the caller has already tried to. IsPlaying() is
// read after PlayPath, so a refusal is noticed. With both flags false the name is shown even when
// nothing plays.
void PlaylistController::tail(bool play, bool started) {
  if (play) {
    selectCurrent();
    playback_.PlayPath(playback_.CurrentPath());
  }
  // A start that was refused (a missing first entry, a CD track the disc
  // lacks) has said why; the item's bare name must not cover that.
  const bool refused = (play || started) && !playback_.IsPlaying();
  if (!refused) {
    const QString shown = EngineRegistry::displayName(playback_.CurrentPath());
    view_.setApplicationTitle(shown);
    view_.ShowTrackName(shown);
  }
  emit PlayListChange();
}

void PlaylistController::openPlaylistFile(const QString& p) {
  // A playlist whose first item is a playlist (itself, say) would load
  // forever; a nested one is loaded but not followed further.
  if (playlistDepth_ > 1) return;
  // The outer call raises the depth from 0 to 1, a playlist started by it from 1 to 2, and a third
  // call returns above without touching the list.
  ++playlistDepth_;
  // AddMediaPlaylist reads both fields, so they are set before it runs. With lastStream_ cleared
  // it begins at the first entry, not at a remembered track.
  playlistFile_ = p;
  lastStream_.clear();
  AddMediaPlaylist(true);
  // With the default name back, saveAtClose writes the entries themselves. The first path is then
  // taken from the model, because a nested playlist may have replaced the list.
  playlistFile_ = kDefaultList;
  selectFirst();
  if (playlist_.count() > 0) playback_.setCurrentPath(playlist_.path(0));
  --playlistDepth_;
}

// Only the first file is tested for being a playlist; if it is one, the others are ignored. A
// first file already listed is not added twice but still becomes current.
void PlaylistController::AddMediaOpenDialog(const QStringList& files, bool play) {
  if (files.isEmpty()) return;
  if (EngineRegistry::isPlaylistFile(files.first())) {
    openPlaylistFile(files.first());
    tail(false, true);  // its first item is already playing
    return;
  }
  for (const QString& f : files) appendUnique(f, EngineRegistry::fileNamePart(f));
  playback_.setCurrentPath(files.first());
  tail(play);
}

void PlaylistController::AddMediaDirectory(const QString& folder, bool play) {
  const QStringList names = FileNames::filesIn(folder);
  playlistFile_ = kDefaultList;
  const QString prefix = folder.endsWith('/') ? folder : folder + '/';
  QStringList paths, shown;
  for (const QString& n : names) {
    const qsizetype dot = n.lastIndexOf('.');
    // "Song.MP3" is looked up as ".mp3"; a name without a dot is skipped.
    if (dot < 0 || !folderExtensions().contains(n.mid(dot).toLower())) continue;
    const QString p = prefix + n;
    if (playlist_.contains(p)) continue;
    paths << p;
    shown << n;
  }
  if (!paths.isEmpty()) playlist_.appendAll(paths, shown);
  // This is the first entry of the whole list, which may be older than the folder just added.
  if (playlist_.count() > 0) playback_.setCurrentPath(playlist_.path(0));
  tail(play);
}

bool PlaylistController::AddMediaAudioCd(const QString& drive) {
  QString error;
  const QStringList tracks = EngineRegistry::itemsOfMedium(drive, &error);
  if (tracks.isEmpty()) {
    view_.showError(error);
    return false;
  }
  QStringList paths, shown;
  for (const QString& p : tracks) {
    if (playlist_.contains(p)) continue;
    paths << p;
    shown << EngineRegistry::displayName(p);
  }
  if (!paths.isEmpty()) playlist_.appendAll(paths, shown);
  playlistFile_ = kDefaultList;
  // Adding a disc leaves an existing current path alone, and tail(false) starts nothing.
  if (playlist_.count() > 0 && playback_.CurrentPath().isEmpty()) playback_.setCurrentPath(playlist_.path(0));
  tail(false);
  return true;
}

void PlaylistController::AddMediaUrl(const QString& text, bool play, bool append) {
  if (!append) playlist_.clear();
  appendUnique(text, text);
  playback_.setCurrentPath(text);
  playlistFile_ = kDefaultList;
  tail(play);
}

void PlaylistController::AddMediaPlaylist(bool play) {
  // Cleared before reading, so a file that cannot be read leaves an empty list with lastStream_ as
  // the current path.
  playlist_.clear();
  const QString file = resolvePlaylistFile(playlistFile_);
  const PlaylistFile::ReadResult r = PlaylistFile::read(file);
  if (r.ok) {
    QStringList shown;
    shown.reserve(r.entries.size());
    // Entries read from a file are shown whole only when they start with
    // "http://" exactly.
    for (const QString& e : r.entries)
      shown << (EngineRegistry::isStreamExactCase(e) ? e : EngineRegistry::fileNamePart(e));
    playlist_.appendAll(r.entries, shown);
    // A remembered track that still exists goes before the first entry. With neither, the current
    // path stays as it was.
    if (FileNames::isFile(lastStream_)) {
      playback_.setCurrentPath(lastStream_);
      selectCurrent();
    } else if (!r.entries.isEmpty()) {
      playback_.setCurrentPath(r.entries.first());
    }
  } else {
    playback_.setCurrentPath(lastStream_);
  }
  tail(play);
}

void PlaylistController::AddMediaM3Ufile(const QString& p) {
  if (EngineRegistry::isPlaylistFile(p)) openPlaylistFile(p);
  selectFirst();
  tail(false, true);  // its first item is already playing
}

void PlaylistController::AddDroppedFile(const QString& path) {
  if (!EngineRegistry::IsSupportedMedia(path)) return;
  appendUnique(path, EngineRegistry::fileNamePart(path));
}

// True means the song was given straight to playback and not added to the list here; false means
// it was opened as a playlist, which replaces the list.
bool PlaylistController::openHandedOver(const QString& song) {
  // A station's link may end in .pls or .m3u: it is played, and its
  // stream found from there, as it is when it is the first argument.
  if (EngineRegistry::isPlaylistFile(song)) {
    AddMediaOpenDialog({song}, true);
    return false;
  }
  playback_.PlayPath(song);
  return true;
}

void PlaylistController::appendHandedOver(const QString& path) {
  if (appendUnique(path, EngineRegistry::displayName(path))) emit PlayListChange();
}

// Makes the selected entry current without starting it.
void PlaylistController::PlaylistClick() {
  const int i = playlist_.selectedIndex();
  if (i < 0) return;
  playlist_.setNavigationIndex(i);
  playback_.setCurrentPath(playlist_.path(i));
}

void PlaylistController::PlayListDblClick() {
  // Checked here too: PlaylistClick would just return, and the old current path would be played.
  if (playlist_.selectedIndex() < 0) return;
  PlaylistClick();
  playback_.PlayPath(playback_.CurrentPath());
}

void PlaylistController::menuDeleteSelectedClick() {
  const int sel = playlist_.selectedIndex();
  if (sel < 0) return;
  playlist_.removeAt(sel);
  // The same index now holds the following entry: after removing 2, the former 3 is selected.
  // Playback and its current path are not touched.
  playlist_.setSelectedIndex(sel);
  playlist_.setNavigationIndex(-1);
  emit PlayListChange();
}

void PlaylistController::All1Click() {
  playlist_.clear();
  emit PlayListChange();
}

// A list opened under another name is only remembered by that name; its entries are not written.
// For the default list both writes are tried even if the first fails, error keeps the first
// failure's text, and either failure returns false.
bool PlaylistController::saveAtClose(IniFile& settings, QString* error) const {
  if (playlistFile_ != QLatin1String(kDefaultList)) {
    if (settings.writeString("Properties", "m3u", playlistFile_)) return true;
    if (error) *error = "Korvo.ini: " + settings.lastError();
    return false;
  }
  QString why;
  const bool saved = savePlaylist(defaultListPath(), &why);
  if (!saved && error) *error = defaultListPath() + ": " + why;
  if (!settings.writeString("Properties", "m3u", kDefaultList)) {
    if (error && saved) *error = "Korvo.ini: " + settings.lastError();
    return false;
  }
  return saved;
}

// fileName is used as given, without resolvePlaylistFile, so saveAtClose passes the full path.
bool PlaylistController::savePlaylist(const QString& fileName, QString* error) const {
  return PlaylistFile::write(fileName, playlist_.flTempList(), error);
}
