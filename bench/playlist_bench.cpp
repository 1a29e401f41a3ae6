// Loading a 100 000-entry playlist and adding a folder of 10 000 files.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "BenchMedia.h"
#include "platform/IniFile.h"
#include "playback/PlaybackController.h"
#include "playback/PlaybackEngine.h"
#include "playlist/PlaylistController.h"
#include "playlist/PlaylistFile.h"
#include "playlist/PlaylistModel.h"

namespace {

// The playlist file is written once, before the timed loop; i / 12 puts twelve tracks under each
// artist. Each pass builds its own model and controllers, so a load starts from an empty list, and
// building and destroying them is part of the time.
void BM_LoadPlaylist100k(benchmark::State& state) {
  QTemporaryDir dir;
  QStringList entries;
  for (int i = 0; i < 100000; ++i) entries << QString("/home/user/Music/Artist %1/Album/%2 - Track.mp3").arg(i / 12).arg(i);
  PlaylistFile::write(dir.filePath("big.m3u"), entries, nullptr);
  NullView view;
  for (auto _ : state) {
    PlaylistModel model;
    NullXaudio xaudio;
    IniFile settings(dir.filePath("Korvo.ini"));
    PlaybackController playback(model, EngineContext{xaudio}, settings, view);
    PlaylistController c(model, playback, view, dir.path() + "/");
    // AddMediaPlaylist is given no path, so the file has to be named first.
    c.setPlaylistFile(dir.filePath("big.m3u"));
    c.AddMediaPlaylist(false);
    if (model.count() != 100000) return state.SkipWithError("wrong count");
  }
}
BENCHMARK(BM_LoadPlaylist100k)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AddFolder10k(benchmark::State& state) {
  QTemporaryDir dir;
  const QString folder = dir.filePath("music");
  QDir().mkpath(folder);
  // Every tenth file is a .txt: 1000 of the 10 000, which leaves the 9000 .mp3 names the check
  // below expects. The files stay empty, and QFile's destructor closes each one before the next is
  // opened.
  for (int i = 0; i < 10000; ++i) {
    QFile f(folder + QString("/%1 track.%2").arg(i).arg(i % 10 == 0 ? "txt" : "mp3"));
    f.open(QIODevice::WriteOnly);
  }
  NullView view;
  for (auto _ : state) {
    PlaylistModel model;
    NullXaudio xaudio;
    IniFile settings(dir.filePath("Korvo.ini"));
    PlaybackController playback(model, EngineContext{xaudio}, settings, view);
    PlaylistController c(model, playback, view, dir.path() + "/");
    c.AddMediaDirectory(folder, false);
    if (model.count() != 9000) return state.SkipWithError("wrong count");
  }
}
BENCHMARK(BM_AddFolder10k)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
