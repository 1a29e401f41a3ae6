#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// Where MIDI finds its General MIDI SoundFont: the file KORVO_SOUNDFONT
// names, then FluidR3_GM.sf2, then TimGM6mb.sf2, then any .sf2, in the
// "sounds/sf2" folder of each XDG data directory ($XDG_DATA_HOME, then
// $XDG_DATA_DIRS, by default /usr/local/share and /usr/share).
namespace SoundFonts {
QStringList searchDirs(const QProcessEnvironment& env);
// The file to use; empty with *why naming what was looked for.
QString find(const QProcessEnvironment& env, QString* why);
}  // namespace SoundFonts
