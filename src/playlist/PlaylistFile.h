#pragma once

#include <QString>
#include <QStringList>

// Reading and writing playlist files.
//
// Reading: a file whose first non-empty line is "[playlist]" is PLS: its
// FileN= values in N order, other keys ignored. Anything else is a list of
// paths, one a line (CR, LF or CRLF), where lines starting with "#"
// (#EXTM3U, #EXTINF) are not items and blank lines are kept as empty items,
// as the player always did. A relative entry is resolved against the
// playlist file's folder; URLs are left alone. Bytes that are not UTF-8 are
// taken as Latin-1, so no entry is lost.
//
// Writing: ".pls" writes the published PLS layout; anything else the plain
// list of paths, each followed by CR LF.
namespace PlaylistFile {

struct ReadResult {
  bool ok = false;  // false: missing or unreadable
  QStringList entries;
};

ReadResult read(const QString& fileName);
// Parses bytes; baseDir resolves relative entries (empty: keep them as they are).
QStringList parse(const QByteArray& bytes, const QString& baseDir);
QByteArray format(const QStringList& entries, bool pls);
// Replaces the file atomically; false with *error set on failure.
bool write(const QString& fileName, const QStringList& entries, QString* error);


}  // namespace PlaylistFile
