#pragma once

#include <QString>

// Which engine plays an item, by its lower-cased extension. Returns the
// engine kind, "PLAYLIST" for ".m3u" and ".pls", or an empty string.
namespace EngineTable {

QString kindFor(const QString& path);
// The lower-cased extension of the file-name part ("" when there is none),
// ".mp3" for any "http://" item.
QString extensionOf(const QString& path);
// The extension table of the single-instance door and of dropped files.
bool IsSupportedMedia(const QString& path);

}  // namespace EngineTable
