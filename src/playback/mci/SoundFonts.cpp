/*
 * Turns the environment into an ordered list of folders, then walks that list for a SoundFont
 * file. The search goes from the most to the least specific choice and stops at the first hit, so
 * *why is written only when all of it fails.
 */
#include "playback/mci/SoundFonts.h"

#include <QDir>
#include <QFileInfo>

namespace SoundFonts {

QStringList searchDirs(const QProcessEnvironment& env) {
  QString home = env.value("XDG_DATA_HOME");
  if (home.isEmpty() && env.contains("HOME")) home = env.value("HOME") + "/.local/share";
  QStringList roots;
  if (!home.isEmpty()) roots << home;
  const QString dirs = env.value("XDG_DATA_DIRS");
  roots += (dirs.isEmpty() ? QStringLiteral("/usr/local/share:/usr/share") : dirs).split(':', Qt::SkipEmptyParts);
  QStringList out;
  for (const QString& r : roots) {
    // Cleaning makes "/usr/share/" and "/usr/share" the same folder, so it is searched once, at
    // its first place.
    const QString d = QDir::cleanPath(r + "/sounds/sf2");
    if (!out.contains(d)) out << d;
  }
  return out;
}

QString find(const QProcessEnvironment& env, QString* why) {
  const QString named = env.value("KORVO_SOUNDFONT");
  if (!named.isEmpty() && QFileInfo(named).isFile()) return named;
  const QStringList dirs = searchDirs(env);
  // Names are the outer loop: FluidR3_GM.sf2 in the last folder beats TimGM6mb.sf2 in the first.
  for (const char* preferred : {"FluidR3_GM.sf2", "TimGM6mb.sf2"})
    for (const QString& d : dirs)
      if (QFileInfo(d + "/" + preferred).isFile()) return d + "/" + preferred;
  for (const QString& d : dirs) {
    // Sorted by name, so the same files give the same choice.
    const QStringList any = QDir(d).entryList({"*.sf2", "*.SF2"}, QDir::Files | QDir::Readable, QDir::Name);
    if (!any.isEmpty()) return d + "/" + any.first();
  }
  *why = QStringLiteral("no SoundFont found: ");
  if (!named.isEmpty()) *why += "KORVO_SOUNDFONT names " + named + ", which is not there; ";
  *why += "there is no FluidR3_GM.sf2, TimGM6mb.sf2 or other .sf2 file in " + dirs.join(", ") +
          ". Install a General MIDI SoundFont (the package timgm6mb-soundfont or fluid-soundfont-gm) "
          "or set KORVO_SOUNDFONT to an .sf2 file.";
  return QString();
}

}  // namespace SoundFonts
