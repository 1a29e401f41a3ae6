#pragma once

#include <QString>

// The folder that holds everything the player keeps "beside the program":
// Korvo.ini, korvopl.m3u, songtoplay.ini, KorvoSkins/ and the instance lock.
// KORVO_HOME when set; else the executable's folder when it is writable (a
// build tree, a portable copy) and no installed tree's; else
// $XDG_DATA_HOME/korvo. Created when missing. Always ends with "/". The
// shipped skins stay where they are installed (see shippedFolder).
namespace ProgramDir {

QString path();
// The folder of the running executable (no trailing "/").
QString executableFolder();
// Where the shipped skins are (their KorvoSkins folder's parent): beside
// the executable in a build tree or a portable copy, ../share/korvo in an
// installed tree, found from the executable so the tree can move.
QString shippedFolder();
// The program users start: the launcher "korvo" beside the player, or the
// running executable when there is none (the desktop runs it for files).
QString launcher();
// Where the VQF library and its code-book file are: beside the executable,
// or ../lib/korvo in an installed tree.
QString libraryFolder();
QString file(const QString& name);
// Why nothing can be kept in the program folder (it cannot be made, or no
// file can be written there), for the user; "" when it can be written.
QString whyNotWritable();
// For tests: forget the cached answer so the environment is read again.
void reset();

}  // namespace ProgramDir
