#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

// An INI file with the semantics of the Windows profile functions: sections
// and keys match without regard to case, blanks around names and values are
// ignored, the first of doubled sections or keys wins, a missing or
// unreadable file reads as all defaults, and every write reaches the disk at
// once. Writes replace the file atomically (AtomicFile), so a crash or a
// full disk never leaves half a settings file, or an empty one, behind.
//
// Lines the reader cannot make sense of (garbage, bytes that are not UTF-8)
// are kept verbatim: writing one key never damages the rest of the file.
// Not thread-safe: each object belongs to the thread that made it.
class IniFile {
 public:
  explicit IniFile(QString path);

  const QString& path() const { return path_; }
  // Re-reads the file from disk, dropping what was read before.
  void reload();

  QString readString(const QString& section, const QString& key, const QString& def) const;
  // A value that is not a decimal integer yields def.
  int readInteger(const QString& section, const QString& key, int def) const;
  // Any number other than 0 is true; a value that is not a number yields def.
  bool readBool(const QString& section, const QString& key, bool def) const;
  bool valueExists(const QString& section, const QString& key) const;
  bool sectionExists(const QString& section) const;
  QStringList sections() const;

  // Each returns false when the file could not be written; the value is then
  // kept in memory all the same, so a later successful write carries it.
  bool writeString(const QString& section, const QString& key, const QString& value);
  bool writeInteger(const QString& section, const QString& key, int value);
  bool writeBool(const QString& section, const QString& key, bool value);
  bool deleteKey(const QString& section, const QString& key);
  // Why the last write failed.
  const QString& lastError() const { return lastError_; }

  // Between these the writes are kept in memory and reach the disk in one
  // save at endBatch(), so they land all together or not at all (a kill in
  // between leaves the file as it was). endBatch's result is the save's.
  void beginBatch();
  bool endBatch();

  // The file's text as it is held (what the next save writes), and the
  // same read from bytes instead of the file.
  QByteArray contents() const;
  void setContents(const QByteArray& all);

  // Files larger than this are not believed to be INI files: they read as
  // empty and are replaced whole by the next write.
  static constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;

  // Why the file read as empty although it is there and not empty: over
  // kMaxFileBytes, in UTF-16, or bytes in which no section or key is found
  // (a picture, a binary saved over it). "" for a file read as it is.
  const QString& unreadable() const { return unreadable_; }
  // Moves such a file aside to path + ".bad" (an older one there goes), so
  // the next write does not destroy what the user may want back. False
  // with lastError() when it cannot be moved.
  bool keepUnreadableAside();

 private:
  // Index of the line holding "[section]", or -1.
  int findSection(const QByteArray& section) const;
  // Index of the line holding key within the section starting at line s, or -1.
  int findKey(int s, const QByteArray& key) const;
  int sectionEnd(int s) const;
  bool save() const;
  bool persist();  // save, or mark for the batch's save

  QString path_;
  std::vector<QByteArray> lines_;
  mutable QString lastError_;
  QString unreadable_;
  bool batching_ = false, pending_ = false;
};
