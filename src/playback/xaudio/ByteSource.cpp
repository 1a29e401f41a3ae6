/*
 * Picks the source for a path: what EngineRegistry calls a stream is refused, the rest goes to
 * FileByteSource.
 */
#include "playback/xaudio/ByteSource.h"

#include "playback/EngineRegistry.h"
#include "playback/xaudio/FileByteSource.h"

std::unique_ptr<ByteSource> ByteSource::open(const QString& pathOrUrl, QString* error) {
  if (EngineRegistry::isStream(pathOrUrl)) {
    if (error) *error = QStringLiteral("streaming is not available");
    return nullptr;
  }
  return FileByteSource::open(pathOrUrl, error);
}
