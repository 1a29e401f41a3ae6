#include "playback/xaudio/ByteSource.h"

#include "playback/xaudio/FileByteSource.h"

std::unique_ptr<ByteSource> ByteSource::open(const QString& pathOrUrl, QString* error) {
  if (pathOrUrl.left(7).compare(QLatin1String("http://"), Qt::CaseInsensitive) == 0) {
    if (error) *error = QStringLiteral("streaming is not available");
    return nullptr;
  }
  return FileByteSource::open(pathOrUrl, error);
}
