#include "playlist/PlaylistController.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include "playback/EngineTable.h"
#include "playback/PlaybackController.h"
#include "playback/PlayerState.h"
#include "playback/PlayerView.h"
#include "playlist/PlaylistFile.h"
#include "playlist/PlaylistModel.h"

namespace {
const QSet<QString>& folderExtensions() {
  static const QSet<QString> set = {".mp3", ".mp2", ".mp1", ".vqf", ".cda", ".wav", ".mid", ".mod",
                                    ".mdz", ".s3m", ".xm",  ".itz", ".it",  ".zip", ".rar", ".umx"};
  return set;
}
}  // namespace

PlaylistController::PlaylistController(PlayerState& state, PlaylistModel& playlist, PlayerView& view,
                                       QString programDir, QObject* parent)
    : QObject(parent), s_(state), playlist_(playlist), view_(view), programDir_(std::move(programDir)) {}

QString PlaylistController::defaultListPath() const { return programDir_ + kDefaultList; }

QString PlaylistController::resolvePlaylistFile(const QString& name) const {
  // The default list, and any relative name, lives in the program folder,
  // wherever the player was started from.
  if (name.isEmpty() || QDir::isAbsolutePath(name)) return name;
  return programDir_ + name;
}

bool PlaylistController::appendUnique(const QString& path, const QString& shown) {
  // The empty text never counts as present.
  if (!path.isEmpty() && playlist_.contains(path)) return false;
  playlist_.append(path, shown);
  return true;
}

void PlaylistController::selectCurrent() {
  playlist_.setNavigationIndex(playlist_.FindPath(s_.CurrentPath));
  playlist_.setSelectedIndex(playlist_.NavigationIndex());
}

void PlaylistController::selectFirst() {
  playlist_.setNavigationIndex(0);
  playlist_.setSelectedIndex(0);
}

void PlaylistController::tail(bool play) {
  if (play && playback_) {
    selectCurrent();
    playback_->PlayPath(s_.CurrentPath);
  }
  const QString shown = PlaylistModel::isUrl(s_.CurrentPath) ? s_.CurrentPath : PlaylistModel::fileNamePart(s_.CurrentPath);
  view_.setApplicationTitle(shown);
  view_.ShowTrackName(shown);
  emit PlayListChange();
}

void PlaylistController::openPlaylistFile(const QString& p) {
  // A playlist whose first item is a playlist (itself, say) would load
  // forever; a nested one is loaded but not followed further.
  if (playlistDepth_ > 1) return;
  ++playlistDepth_;
  s_.PlaylistFile = p;
  s_.LastStream.clear();
  AddMediaPlaylist(true);
  s_.PlaylistFile = kDefaultList;
  selectFirst();
  if (playlist_.count() > 0) s_.CurrentPath = playlist_.path(0);
  --playlistDepth_;
}

void PlaylistController::AddMediaOpenDialog(const QStringList& files, bool play) {
  if (files.isEmpty()) return;
  if (PlaylistFile::isPlaylistExtension(files.first())) {
    openPlaylistFile(files.first());
    tail(false);  // its first item is already playing
    return;
  }
  for (const QString& f : files) appendUnique(f, PlaylistModel::fileNamePart(f));
  s_.CurrentPath = files.first();
  tail(play);
}

void PlaylistController::AddMediaDirectory(const QString& folder, bool play) {
  const QStringList names =
      QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
  s_.PlaylistFile = kDefaultList;
  const QString prefix = folder.endsWith('/') ? folder : folder + '/';
  QStringList paths, shown;
  for (const QString& n : names) {
    const qsizetype dot = n.lastIndexOf('.');
    if (dot < 0 || !folderExtensions().contains(n.mid(dot).toLower())) continue;
    const QString p = prefix + n;
    if (playlist_.contains(p)) continue;
    paths << p;
    shown << n;
  }
  if (!paths.isEmpty()) playlist_.appendAll(paths, shown);
  if (playlist_.count() > 0) s_.CurrentPath = playlist_.path(0);
  tail(play);
}

void PlaylistController::AddMediaUrl(const QString& text, bool play) {
  if (!s_.AppendMode) playlist_.clear();
  appendUnique(text, text);
  s_.CurrentPath = text;
  s_.PlaylistFile = kDefaultList;
  tail(play);
}

void PlaylistController::AddMediaPlaylist(bool play) {
  playlist_.clear();
  const QString file = resolvePlaylistFile(s_.PlaylistFile);
  const PlaylistFile::ReadResult r = PlaylistFile::read(file);
  if (r.ok) {
    QStringList shown;
    shown.reserve(r.entries.size());
    // Entries read from a file are shown whole only when they start with
    // "http://" exactly.
    for (const QString& e : r.entries)
      shown << (e.startsWith(QLatin1String("http://")) ? e : PlaylistModel::fileNamePart(e));
    playlist_.appendAll(r.entries, shown);
    if (!s_.LastStream.isEmpty() && QFileInfo(s_.LastStream).isFile()) {
      s_.CurrentPath = s_.LastStream;
      selectCurrent();
    } else if (!r.entries.isEmpty()) {
      s_.CurrentPath = r.entries.first();
    }
  } else {
    s_.CurrentPath = s_.LastStream;
  }
  tail(play);
}

void PlaylistController::AddMediaM3Ufile(const QString& p) {
  if (PlaylistFile::isPlaylistExtension(p)) openPlaylistFile(p);
  selectFirst();
  tail(false);  // its first item is already playing
}

void PlaylistController::AddDroppedFile(const QString& path) {
  if (!EngineTable::IsSupportedMedia(path)) return;
  appendUnique(path, PlaylistModel::fileNamePart(path));
}

void PlaylistController::PlaylistClick() {
  const int i = playlist_.selectedIndex();
  if (i < 0) return;
  playlist_.setNavigationIndex(i);
  s_.CurrentPath = playlist_.path(i);
}

void PlaylistController::PlayListDblClick() {
  if (playlist_.selectedIndex() < 0) return;
  PlaylistClick();
  if (playback_) playback_->PlayPath(s_.CurrentPath);
}

void PlaylistController::menuDeleteSelectedClick() {
  const int sel = playlist_.selectedIndex();
  if (sel < 0) return;
  playlist_.removeAt(sel);
  playlist_.setSelectedIndex(sel);
  playlist_.setNavigationIndex(-1);
  emit PlayListChange();
}

void PlaylistController::All1Click() {
  playlist_.clear();
  emit PlayListChange();
}

bool PlaylistController::savePlaylist(const QString& fileName, QString* error) const {
  return PlaylistFile::write(fileName, playlist_.flTempList(), error);
}
