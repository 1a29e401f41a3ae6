/*
 * Maps a path to an engine kind by cutting out its extension and looking that up in a fixed table;
 * the media check builds on the same lookup.
 */
#include "playback/EngineTable.h"

#include <QHash>

#include "playlist/PlaylistModel.h"

namespace EngineTable {

QString extensionOf(const QString& path) {
  if (PlaylistModel::isUrl(path)) return QStringLiteral(".mp3");
  const QString name = PlaylistModel::fileNamePart(path);
  const qsizetype dot = name.lastIndexOf('.');
  // The dot stays in, as the table's keys carry it: "A.B.MP3" gives ".mp3".
  return dot < 0 ? QString() : name.mid(dot).toLower();
}

QString kindFor(const QString& path) {
  static const QHash<QString, QString> table = {
      {".mp3", "MPEG"},      {".mp1", "MPEG"},      {".mp2", "MPEG"},      {".vqf", "VQF"},
      {".cda", "CDPLAYER"},  {".mid", "MEDIAPLAYER"}, {".wav", "MEDIAPLAYER"}, {".mod", "MODPLAYER"},
      {".mdz", "MODPLAYER"}, {".s3m", "MODPLAYER"}, {".xm", "MODPLAYER"},  {".itz", "MODPLAYER"},
      {".it", "MODPLAYER"},  {".zip", "MODPLAYER"}, {".rar", "MODPLAYER"}, {".umx", "MODPLAYER"},
      {".m3u", "PLAYLIST"},  {".pls", "PLAYLIST"},
  };
  return table.value(extensionOf(path));
}

bool IsSupportedMedia(const QString& path) {
  const QString k = kindFor(path);
  // URLs need their own test, since kindFor answers "MPEG" for them through the ".mp3" they are
  // given.
  return !k.isEmpty() && k != QLatin1String("PLAYLIST") && !PlaylistModel::isUrl(path);
}

}  // namespace EngineTable
