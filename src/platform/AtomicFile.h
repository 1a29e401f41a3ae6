#pragma once

#include <QByteArray>
#include <QString>
#include <sys/types.h>

// Replaces a file's whole contents so that it holds either the old bytes or
// the new ones, never a mixture and never nothing: the new bytes go to a
// temporary file beside it, written unbuffered with every write checked,
// flushed to disk, and only then renamed over the old one. A full disk, a
// read-only folder or a crash part-way leaves the old file as it was.
// (Qt's QSaveFile buffers the write, and its commit() renames the file
// over the old one even when the final flush failed for lack of space.)
namespace AtomicFile {

// False with *error saying why when the file could not be replaced.
bool write(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// Removes from folder the temporary files of replacements a kill cut
// short ("Korvo.ini.k3XbQ9" beside "Korvo.ini": a settings or list file's
// name and six letters or digits), and hand-off files of launches that are
// gone. Call it only while no replacement runs there (the instance lock is
// held). Returns how many were removed.
int removeLeftovers(const QString& folder);

// The system call the data goes through; tests put one in that fails the
// way a full disk does. Null restores ::write.
using WriteFn = ssize_t (*)(int fd, const void* data, size_t size);
void setWriterForTests(WriteFn fn);

}  // namespace AtomicFile
