#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// File names as the file system has them: bytes, which need not be UTF-8
// (names written by older systems, copied from other disks). decode() reads
// the bytes as UTF-8 where they are valid and keeps every other byte as a
// lone surrogate U+DC80 + byte (the "surrogate escape" other tools use), so
// encode() gives back the very same bytes: a path read from a playlist,
// the command line or a folder opens the file it names and is saved back
// unchanged. (Qt's own file-name conversion replaces such bytes, and the
// file can no longer be found.)
namespace FileNames {

QString decode(const QByteArray& bytes);
QByteArray encode(const QString& name);
// Whether anything (of any type) is at path; whether a regular file is.
bool exists(const QString& path);
bool isFile(const QString& path);
// The names of the regular files in folder that are not hidden (a leading
// "."), sorted without regard to case.
QStringList filesIn(const QString& folder);
// Copies the regular file from to the name to, which must not exist yet
// (nothing is replaced); the copy appears whole or not at all.
bool copyNew(const QString& from, const QString& to);
// path made absolute against the current folder.
QString absolute(const QString& path);

}  // namespace FileNames
