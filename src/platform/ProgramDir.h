#pragma once

#include <QString>

// The folder that holds everything the player keeps "beside the program":
// Korvo.ini, korvopl.m3u, songtoplay.ini, KorvoSkins/ and the instance lock.
// KORVO_HOME when set; else the executable's folder when it is writable (a
// build tree, a portable install); else $XDG_DATA_HOME/korvo, seeded with
// the shipped skins. Created when missing. Always ends with "/".
namespace ProgramDir {

QString path();
// The folder of the running executable (no trailing "/").
QString executableFolder();
QString file(const QString& name);
// Why nothing can be kept in the program folder (it cannot be made, or no
// file can be written there), for the user; "" when it can be written.
QString whyNotWritable();
// For tests: forget the cached answer so the environment is read again.
void reset();

}  // namespace ProgramDir
