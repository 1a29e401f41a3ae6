/*
 * Translates between genre numbers and names through one fixed list, in which a name's position is
 * its number. Both lookups go through names(), so inserting or reordering entries would change the
 * meaning of stored numbers.
 */
#include "mediainfo/Id3Genres.h"

namespace Id3Genres {

// Built on the first call and shared afterwards, so the reference stays valid while the program
// runs. Counting starts at 0: "Blues" is 0, "Rock" is 17 and "Hard Rock" is 79.
const QStringList& names() {
  static const QStringList list = {
      "Blues",         "Classic Rock",     "Country",           "Dance",        "Disco",           "Funk",
      "Grunge",        "Hip-Hop",          "Jazz",              "Metal",        "New Age",         "Oldies",
      "Other",         "Pop",              "R&B",               "Rap",          "Reggae",          "Rock",
      "Techno",        "Industrial",       "Alternative",       "Ska",          "Death Metal",     "Pranks",
      "Soundtrack",    "Euro-Techno",      "Ambient",           "Trip-Hop",     "Vocal",           "Jazz+Funk",
      "Fusion",        "Trance",           "Classical",         "Instrumental", "Acid",            "House",
      "Game",          "Sound Clip",       "Gospel",            "Noise",        "AlternRock",      "Bass",
      "Soul",          "Punk",             "Space",             "Meditative",   "Instrumental Pop", "Instrumental Rock",
      "Ethnic",        "Gothic",           "Darkwave",          "Techno-Industrial", "Electronic", "Pop-Folk",
      "Eurodance",     "Dream",            "Southern Rock",     "Comedy",       "Cult",            "Gangsta",
      "Top 40",        "Christian Rap",    "Pop/Funk",          "Jungle",       "Native American", "Cabaret",
      "New Wave",      "Psychadelic",      "Rave",              "Showtunes",    "Trailer",         "Lo-Fi",
      "Tribal",        "Acid Punk",        "Acid Jazz",         "Polka",        "Retro",           "Musical",
      "Rock & Roll",   "Hard Rock",
  };
  return list;
}

// The range check comes before the indexing, so negative numbers and those from kCount up give
// "Unknown".
QString name(int genre) {
  return genre >= 0 && genre < kCount ? names()[genre] : QStringLiteral("Unknown");
}

// The match is exact and case-sensitive: "Rock" gives 17, while "rock", an empty string or
// "Unknown" gives 255.
int number(const QString& n) {
  const qsizetype i = names().indexOf(n);
  return i < 0 ? 255 : int(i);
}

}  // namespace Id3Genres
