#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <memory>

#include "audio/AudioSource.h"

// Every engine the player has, described once: which items it takes (by
// extension or URL scheme), the mixer line it plays on, its seek bar, and
// the few ways the controller treats it differently. The dispatch table
// (`EngineTable`), `IsSupportedMedia`, the open and add dialogs' filters
// and the folder scan all read this table; a new format is one row here
// and one folder under playback/.
enum class EngineKind { None, Mpeg, Vqf, CdPlayer, MediaPlayer, ModPlayer };

class PlaybackEngine;
struct EngineContext;

struct EngineDescription {
  struct Filter {
    QString caption;
    QStringList extensions;  // ".mp3", lower case
  };

  EngineKind kind = EngineKind::None;
  QString name{};      // "MPEG", "VQF", "CDPLAYER", "MEDIAPLAYER", "MODPLAYER"
  QStringList extensions{};
  QStringList schemes{};  // "http://": items taken whatever their extension
  MixerLine line = MixerLine::WaveOut;
  // Extensions whose items play on another line (MIDI files on "MIDI").
  QList<QPair<QString, MixerLine>> otherLines{};
  // The seek bar's unit, for readers of positions (the controller never
  // converts them).
  QString seekUnit{};
  // The start steps show "00:00" before the engine starts (the MPEG
  // engine's timecodes write the caption themselves).
  bool resetsTimeText = false;
  // The VQF library stops once more before a start and has no seek bar:
  // its maximum is left alone and a released bar goes back to 0.
  bool stopsAgainBeforeStart = false;
  bool seekable = false;
  // Pause holds the item where it stands; without one, Pause leaves the
  // player as it is.
  bool pausable = false;
  // The position timer reads its position every half second and ends the
  // track when it reaches the maximum.
  bool positionByTimer = false;
  QList<Filter> filters{};  // the dialog groups, in the dialog's order
  // Makes the engine; null while a kind has none (its items then behave
  // as an unknown extension does).
  std::unique_ptr<PlaybackEngine> (*create)(const EngineContext&) = nullptr;
  // Whether an item is there to be played; null: a file at its path (a
  // stream always is).
  bool (*exists)(const QString& path) = nullptr;
  // Stopped by every stop, whatever plays: it may still be draining the
  // item before (the MPEG player).
  bool hearsEveryStop = false;
  // A start that fails shows its reason in an error box and leaves the
  // rest of the start undone; otherwise the reason becomes the track name.
  bool errorsInBox = false;
  // An engine whose items are the tracks of a medium in a drive (an audio
  // CD): the items of the medium in drive, in order, or none with *error;
  // and the drive read when the user names none.
  QStringList (*itemsOfMedium)(const QString& drive, QString* error) = nullptr;
  QString (*defaultDrive)() = nullptr;
};

namespace EngineRegistry {

const QList<EngineDescription>& all();
const EngineDescription& describe(EngineKind kind);
QString nameOf(EngineKind kind);  // "" for None
// The mixer line an item plays on: its engine's, or the line its extension
// has; "Wave Out" when nothing plays.
MixerLine lineFor(EngineKind kind, const QString& extension);

// The lower-cased extension of the file-name part ("" when there is none);
// ".mp3" for a stream URL.
QString extensionOf(const QString& path);
// The engine that plays path, or nullptr (an unknown extension or a
// playlist file).
const EngineDescription* EngineTable(const QString& path);
// A file name ending in ".m3u" or ".pls" (any case), URL or not.
bool hasPlaylistExtension(const QString& path);
// A playlist file to load rather than play: such a name that is no stream.
bool isPlaylistFile(const QString& path);
// Whether path is there to be played (PlayPath's test).
bool itemExists(const QString& path);
// The table of the single-instance door and of dropped files: any engine's
// extension, never a URL or a playlist.
bool IsSupportedMedia(const QString& path);
// Whether the path is a stream URL (a scheme of an engine, in any case).
bool isStream(const QString& path);
// The same test with the case kept: the display rule for entries read from
// a playlist file and for reported input names compares "http://" exactly.
bool isStreamExactCase(const QString& path);
// What a list shows for a path: a stream whole, a file by its name part.
QString displayName(const QString& path);
QString fileNamePart(const QString& path);  // the text after the last "/"

// The items of the medium in drive (the tracks of a CD), from the engine
// that reads media; empty with *error. The drive the user names when they
// name none: "" when no engine reads media.
QStringList itemsOfMedium(const QString& drive, QString* error);
QString defaultMediumDrive();

// Every media extension, for adding a folder.
QStringList mediaExtensions();
// What the player opens: its media and its playlist files (the types a
// desktop entry offers).
QStringList openableExtensions();
// The open dialog's filter: all supported types, playlists, then each
// engine's groups; and the playlist-only filter of Load.
QString openDialogFilter();
QString playlistFilter();

}  // namespace EngineRegistry
