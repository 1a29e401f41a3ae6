#include "playback/EngineRegistry.h"

#include <QHash>

#include "platform/FileNames.h"
#include "playback/mci/CdAudioDevice.h"
#include "playback/mci/MciEngines.h"
#include "playback/modplug/ModEngine.h"
#include "playback/vqf/VqfEngine.h"
#include "playback/xaudio/XaudioEngine.h"

namespace {

const QStringList kPlaylistExtensions = {".m3u", ".pls"};

// The engines that play into the mixer; none where there is no mixer (the
// controller's tests drive the MPEG commands alone).
template <class Engine>
std::unique_ptr<PlaybackEngine> withMixer(const EngineContext& c) {
  if (!c.mixer) return nullptr;
  return std::make_unique<Engine>(c.mixer, c.device);
}

QList<EngineDescription> makeRows() {
  using F = EngineDescription::Filter;
  return {
      {EngineKind::Mpeg, "MPEG", {".mp3", ".mp2", ".mp1"}, {"http://", "https://"}, MixerLine::WaveOut, {},
       "1/400 of the input", false, false, true, true, false,
       {F{"MPEG Audio", {".mp3", ".mp2", ".mp1"}}},
       [](const EngineContext& c) -> std::unique_ptr<PlaybackEngine> { return std::make_unique<XaudioEngine>(c.xaudio); }},
      {EngineKind::Vqf, "VQF", {".vqf"}, {}, MixerLine::WaveOut, {}, "none", true, true, false, true, true,
       {F{"VQF Audio", {".vqf"}}},
       &withMixer<VqfEngine>},
      {EngineKind::CdPlayer, "CDPLAYER", {".cda"}, {}, MixerLine::CdAudio, {}, "seconds of the track", true, false,
       true, true, true, {F{"CD Audio", {".cda"}}},
       &withMixer<CdPlayerEngine>,
       CdAudioDevice::trackExists, true},
      {EngineKind::MediaPlayer, "MEDIAPLAYER", {".wav", ".mid"}, {}, MixerLine::WaveOut, {{".mid", MixerLine::Midi}},
       "the device's time format (milliseconds)", true, false, true, true, true,
       {F{"WAV Files", {".wav"}}, F{"MIDI Files", {".mid"}}},
       &withMixer<MediaPlayerEngine>,
       nullptr, true},
      {EngineKind::ModPlayer, "MODPLAYER", {".mod", ".mdz", ".s3m", ".xm", ".itz", ".it", ".zip", ".rar", ".umx"}, {},
       MixerLine::WaveOut, {}, "tenths of a second", true, false, true, true, true,
       {F{"ProTracker Modules", {".mod"}}, F{"Zipped Modules", {".mdz"}}, F{"ScreamTracker Modules", {".s3m"}},
        F{"FastTracker Modules", {".xm"}}, F{"Zipped IT Module", {".itz"}},
        F{"Impulse Tracker Modules", {".it"}}, F{"Other Tracked Modules", {".zip", ".rar", ".umx"}}},
       &withMixer<ModEngine>},
  };
}

QString globs(const QStringList& extensions) {
  QStringList g;
  for (const QString& e : extensions) g << "*" + e;
  return g.join(' ');
}

bool hasScheme(const QString& path, Qt::CaseSensitivity cs) {
  for (const EngineDescription& d : EngineRegistry::all())
    for (const QString& s : d.schemes)
      if (path.left(s.size()).compare(s, cs) == 0) return true;
  return false;
}

}  // namespace

namespace EngineRegistry {

const QList<EngineDescription>& all() {
  static const QList<EngineDescription> rows = makeRows();
  return rows;
}

const EngineDescription& describe(EngineKind kind) {
  for (const EngineDescription& d : all())
    if (d.kind == kind) return d;
  static const EngineDescription none{EngineKind::None, QString(), {}, {}, MixerLine::WaveOut, {}, QString(),
                                      false, false, false, false, false, {}, nullptr};
  return none;
}

QString nameOf(EngineKind kind) { return describe(kind).name; }

MixerLine lineFor(EngineKind kind, const QString& extension) {
  const EngineDescription& d = describe(kind);
  for (const auto& [e, line] : d.otherLines)
    if (e == extension) return line;
  return d.line;
}

QString fileNamePart(const QString& path) { return path.mid(path.lastIndexOf('/') + 1); }

QString extensionOf(const QString& path) {
  if (isStream(path)) return QStringLiteral(".mp3");
  const QString name = fileNamePart(path);
  const qsizetype dot = name.lastIndexOf('.');
  return dot < 0 ? QString() : name.mid(dot).toLower();
}

const EngineDescription* EngineTable(const QString& path) {
  static const QHash<QString, const EngineDescription*> byExtension = [] {
    QHash<QString, const EngineDescription*> h;
    for (const EngineDescription& d : all())
      for (const QString& e : d.extensions) h.insert(e, &d);
    return h;
  }();
  for (const EngineDescription& d : all())
    for (const QString& s : d.schemes)
      if (path.left(s.size()).compare(s, Qt::CaseInsensitive) == 0) return &d;
  return byExtension.value(extensionOf(path));
}

bool hasPlaylistExtension(const QString& path) {
  const QString name = fileNamePart(path);
  const qsizetype dot = name.lastIndexOf('.');
  return dot >= 0 && kPlaylistExtensions.contains(name.mid(dot).toLower());
}

bool isPlaylistFile(const QString& path) { return !isStream(path) && hasPlaylistExtension(path); }

bool itemExists(const QString& path) {
  if (isStream(path)) return true;
  const EngineDescription* d = EngineTable(path);
  return d && d->exists ? d->exists(path) : FileNames::exists(path);
}

bool IsSupportedMedia(const QString& path) { return !isStream(path) && EngineTable(path) != nullptr; }

bool isStream(const QString& path) { return hasScheme(path, Qt::CaseInsensitive); }
bool isStreamExactCase(const QString& path) { return hasScheme(path, Qt::CaseSensitive); }

QString displayName(const QString& path) { return isStream(path) ? path : fileNamePart(path); }

QStringList mediaExtensions() {
  QStringList out;
  for (const EngineDescription& d : all()) out += d.extensions;
  return out;
}

QStringList openableExtensions() { return mediaExtensions() + kPlaylistExtensions; }

QString openDialogFilter() {
  QStringList groups{"All Supported Types (" + globs(mediaExtensions() + kPlaylistExtensions) + ")",
                     playlistFilter()};
  for (const EngineDescription& d : all())
    for (const EngineDescription::Filter& f : d.filters) groups << f.caption + " (" + globs(f.extensions) + ")";
  return groups.join(";;");
}

QString playlistFilter() { return "Playlists (" + globs(kPlaylistExtensions) + ")"; }

}  // namespace EngineRegistry
