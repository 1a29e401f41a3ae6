/*
 * Holds one table with a row per engine and answers questions about an item by searching it. A
 * path is tested for a URL scheme first and then reduced to a lower-cased extension, which picks
 * the row; the row's fields and function pointers supply the rest. The table is built on first use
 * and kept, so references and pointers to its rows can be held by callers.
 */
#include "playback/EngineRegistry.h"

#include <QHash>

#include "platform/FileNames.h"
#include "playback/mci/CdAudioDevice.h"
#include "playback/mci/MciEngines.h"
#include "playback/modplug/ModEngine.h"
#include "playback/vqf/VqfEngine.h"
#include "playback/xaudio/XaudioEngine.h"

namespace {

// Lower case, because hasPlaylistExtension lowers a name's ending before looking it up here.
const QStringList kPlaylistExtensions = {".m3u", ".pls"};

// The engines that play into the mixer; none where there is no mixer (the
// controller's tests drive the MPEG commands alone).
template <class Engine>
std::unique_ptr<PlaybackEngine> withMixer(const EngineContext& c) {
  // A null result makes the controller's constructor leave this kind out, and PlayPath then treats
  // its items as unsupported.
  if (!c.mixer) return nullptr;
  return std::make_unique<Engine>(c.mixer, c.device);
}

// Row order matters: the open dialog lists its groups in this order, and itemsOfMedium and
// defaultMediumDrive take the first row that has the function. Designated initializers must also
// follow the order of the fields in EngineDescription.
QList<EngineDescription> makeRows() {
  using F = EngineDescription::Filter;
  // A flag a row leaves out is false.
  return {
      {.kind = EngineKind::Mpeg,
       .name = "MPEG",
       .extensions = {".mp3", ".mp2", ".mp1"},
       .schemes = {"http://", "https://"},
       .line = MixerLine::WaveOut,
       .seekUnit = "1/400 of the input",
       .seekable = true,
       .pausable = true,
       .filters = {F{"MPEG Audio", {".mp3", ".mp2", ".mp1"}}},
       .create = [](const EngineContext& c) -> std::unique_ptr<PlaybackEngine> {
         // Needs the context's xaudio but not its mixer, so this engine is made even where
         // withMixer gives null.
         return std::make_unique<XaudioEngine>(c.xaudio);
       },
       .hearsEveryStop = true},
      {.kind = EngineKind::Vqf,
       .name = "VQF",
       .extensions = {".vqf"},
       .line = MixerLine::WaveOut,
       .seekUnit = "none",
       .resetsTimeText = true,
       .stopsAgainBeforeStart = true,
       .pausable = true,
       .positionByTimer = true,
       .filters = {F{"VQF Audio", {".vqf"}}},
       .create = &withMixer<VqfEngine>},
      {.kind = EngineKind::CdPlayer,
       .name = "CDPLAYER",
       .extensions = {".cda"},
       .line = MixerLine::CdAudio,
       .seekUnit = "seconds of the track",
       .resetsTimeText = true,
       .seekable = true,
       .pausable = true,
       .positionByTimer = true,
       .filters = {F{"CD Audio", {".cda"}}},
       .create = &withMixer<CdPlayerEngine>,
       .exists = CdAudioDevice::trackExists,
       .errorsInBox = true,
       .itemsOfMedium = CdAudioDevice::trackItems,
       .defaultDrive = CdAudioDevice::defaultDriveHere},
      {.kind = EngineKind::MediaPlayer,
       .name = "MEDIAPLAYER",
       .extensions = {".wav", ".mid"},
       .line = MixerLine::WaveOut,
       .otherLines = {{".mid", MixerLine::Midi}},
       .seekUnit = "the device's time format (milliseconds)",
       .resetsTimeText = true,
       .seekable = true,
       .pausable = true,
       .positionByTimer = true,
       .filters = {F{"WAV Files", {".wav"}}, F{"MIDI Files", {".mid"}}},
       .create = &withMixer<MediaPlayerEngine>,
       .errorsInBox = true},
      {.kind = EngineKind::ModPlayer,
       .name = "MODPLAYER",
       .extensions = {".mod", ".mdz", ".s3m", ".xm", ".itz", ".it", ".zip", ".rar", ".umx"},
       .line = MixerLine::WaveOut,
       .seekUnit = "tenths of a second",
       .resetsTimeText = true,
       .seekable = true,
       .pausable = true,
       .positionByTimer = true,
       .filters = {F{"ProTracker Modules", {".mod"}}, F{"Zipped Modules", {".mdz"}},
                   F{"ScreamTracker Modules", {".s3m"}}, F{"FastTracker Modules", {".xm"}},
                   F{"Zipped IT Module", {".itz"}}, F{"Impulse Tracker Modules", {".it"}},
                   F{"Other Tracked Modules", {".zip", ".rar", ".umx"}}},
       .create = &withMixer<ModEngine>},
  };
}

// Makes name patterns for a dialog filter: {".m3u", ".pls"} becomes "*.m3u *.pls".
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
  // Static because a reference to it is returned. Its name is empty and its function pointers are
  // null, so callers must test those before calling them.
  static const EngineDescription none{.kind = EngineKind::None, .line = MixerLine::WaveOut};
  return none;
}

QString nameOf(EngineKind kind) { return describe(kind).name; }

MixerLine lineFor(EngineKind kind, const QString& extension) {
  const EngineDescription& d = describe(kind);
  // The comparison keeps case, so extension must already be lower-cased, as extensionOf returns
  // it. For MediaPlayer, ".mid" gives Midi, while ".wav" falls through to WaveOut.
  for (const auto& [e, line] : d.otherLines)
    if (e == extension) return line;
  return d.line;
}

// Without a slash lastIndexOf gives -1, so mid(0) returns the whole path.
QString fileNamePart(const QString& path) { return path.mid(path.lastIndexOf('/') + 1); }

QString extensionOf(const QString& path) {
  if (isStream(path)) return QStringLiteral(".mp3");
  // Only the name part is searched, or a dot in a folder would count: "/a.b/track" has no
  // extension, and "/a.b/Track.MP3" gives ".mp3".
  const QString name = fileNamePart(path);
  const qsizetype dot = name.lastIndexOf('.');
  return dot < 0 ? QString() : name.mid(dot).toLower();
}

const EngineDescription* EngineTable(const QString& path) {
  // Maps each extension to its row in all(). Should two rows list the same extension, the later
  // one would win, since insert replaces.
  static const QHash<QString, const EngineDescription*> byExtension = [] {
    QHash<QString, const EngineDescription*> h;
    for (const EngineDescription& d : all())
      for (const QString& e : d.extensions) h.insert(e, &d);
    return h;
  }();
  for (const EngineDescription& d : all())
    for (const QString& s : d.schemes)
      if (path.left(s.size()).compare(s, Qt::CaseInsensitive) == 0) return &d;
  // An extension no row lists yields a null pointer, the default value of the hash.
  return byExtension.value(extensionOf(path));
}

bool hasPlaylistExtension(const QString& path) {
  // Does not use extensionOf, which would answer ".mp3" for a URL ending in ".m3u".
  const QString name = fileNamePart(path);
  const qsizetype dot = name.lastIndexOf('.');
  return dot >= 0 && kPlaylistExtensions.contains(name.mid(dot).toLower());
}

bool isPlaylistFile(const QString& path) { return !isStream(path) && hasPlaylistExtension(path); }

bool itemExists(const QString& path) {
  if (isStream(path)) return true;
  const EngineDescription* d = EngineTable(path);
  // An unknown extension still gets the plain file test, so PlayPath can tell an existing file of
  // an unsupported kind from a missing one.
  return d && d->exists ? d->exists(path) : FileNames::exists(path);
}

// The stream test is needed because EngineTable also matches by scheme.
bool IsSupportedMedia(const QString& path) { return !isStream(path) && EngineTable(path) != nullptr; }

bool isStream(const QString& path) { return hasScheme(path, Qt::CaseInsensitive); }
bool isStreamExactCase(const QString& path) { return hasScheme(path, Qt::CaseSensitive); }

QString displayName(const QString& path) { return isStream(path) ? path : fileNamePart(path); }

QStringList itemsOfMedium(const QString& drive, QString* error) {
  for (const EngineDescription& d : all())
    if (d.itemsOfMedium) return d.itemsOfMedium(drive, error);
  // The caller may pass null for error.
  if (error) *error = QStringLiteral("no engine reads a medium");
  return {};
}

QString defaultMediumDrive() {
  for (const EngineDescription& d : all())
    if (d.defaultDrive) return d.defaultDrive();
  return {};
}

QStringList mediaExtensions() {
  QStringList out;
  for (const EngineDescription& d : all()) out += d.extensions;
  return out;
}

QStringList openableExtensions() { return mediaExtensions() + kPlaylistExtensions; }

// Qt's filter syntax: each group is a caption with its patterns in parentheses, such as "CD Audio
// (*.cda)", and ";;" separates the groups.
QString openDialogFilter() {
  QStringList groups{"All Supported Types (" + globs(mediaExtensions() + kPlaylistExtensions) + ")",
                     playlistFilter()};
  for (const EngineDescription& d : all())
    for (const EngineDescription::Filter& f : d.filters) groups << f.caption + " (" + globs(f.extensions) + ")";
  return groups.join(";;");
}

QString playlistFilter() { return "Playlists (" + globs(kPlaylistExtensions) + ")"; }

}  // namespace EngineRegistry
