#pragma once

#include <QString>

// Cue and toc sheets (CD images) as the player checks them before the CD
// library reads them: only what decides whether the library may open the
// sheet, not a reader of its own. The library reads a sheet's FILE names
// against the current folder, not the sheet's, and takes a .cue's audio
// from the .bin of the sheet's own base name whatever FILE says; it opens
// whatever a FILE names, a pipe included, and waits on it for ever.
namespace DiscSheet {

// Whether path names a sheet (.cue or .toc, any case).
bool isSheet(const QString& path);

// Checks the sheet (a FILE must be a regular file in the sheet's folder or
// below it, or among the user's own files: a sheet from the web names no
// file of the system) and writes into dir (a private folder the caller keeps
// while the library reads) a copy the library reads as the sheet means
// it: every FILE name made absolute against the sheet's folder, and for a
// .cue the .bin of its base name linked to the file it names. The copy's
// path, or "" with *error saying why the sheet is refused.
QString prepare(const QString& sheet, const QString& dir, QString* error);

}  // namespace DiscSheet
