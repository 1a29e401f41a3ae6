#include "mediainfo/TrackPanel.h"

#include "mediainfo/Id3Genres.h"
#include "playback/EngineRegistry.h"
#include "playback/PlayerView.h"

void TrackPanel::XaudioPlayerNotifyInputName(const QString& name, const QString& currentPath) {
  const QString shown = EngineRegistry::isStreamExactCase(currentPath) ? name : EngineRegistry::fileNamePart(name);
  view_.setApplicationTitle(shown);
  view_.ShowTrackName(shown);
  info_.SetFileName(name);
  eTitle = info_.Title;
  eArtist = info_.Artist;
  eYear = info_.Year;
  eAlbum = info_.Album;
  eComments = info_.Comment;
  eFileName = info_.FileName;
  genreRead_ = info_.Genre;
  genreIndex = info_.Genre <= 79 ? info_.Genre : Id3Genres::kCount;
  eGenre = Id3Genres::name(genreIndex);
}

bool TrackPanel::CLBSaveTagClick(QString* error) {
  info_.Title = eTitle.left(30);
  info_.SetArtist(eArtist);
  info_.SetYear(eYear);
  info_.SetAlbum(eAlbum);
  info_.SetComment(eComments);
  // A genre outside the named ones (80 and up: the extended lists of other
  // taggers) shows "Unknown" and would be saved as none: the tag's own is
  // written while the box says what it said when the tag was read.
  const bool genreAsShown = eGenre == Id3Genres::name(genreIndex);
  info_.SetGenre(genreAsShown ? genreRead_ : uint8_t(Id3Genres::number(eGenre)));
  return info_.WriteTag(error);
}

QStringList TrackPanel::unheldCharacters() const {
  QStringList lines;
  const std::pair<const char*, const QString*> fields[] = {
      {"Title", &eTitle}, {"Artist", &eArtist}, {"Album", &eAlbum}, {"Year", &eYear}, {"Comments", &eComments}};
  for (const auto& [name, text] : fields) {
    QString lost;
    for (const QChar c : *text)
      if (c.unicode() > 0xFF && !lost.contains(c)) lost += c;
    if (!lost.isEmpty()) lines << QStringLiteral("%1: %2").arg(QLatin1String(name), lost);
  }
  return lines;
}

bool TrackPanel::CLBRemoveTagClick(QString* error) {
  eFileName.clear();
  eArtist.clear();
  eTitle.clear();
  eAlbum.clear();
  eYear.clear();
  eGenre.clear();
  eComments.clear();
  return info_.RemoveTag(error);
}
