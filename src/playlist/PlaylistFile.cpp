#include "playlist/PlaylistFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>
#include <map>

#include "platform/AtomicFile.h"
#include "platform/FileNames.h"
#include "playback/EngineRegistry.h"

namespace {

// Entries are file names: their bytes come back unchanged when saved.
QString decode(const QByteArray& line) { return FileNames::decode(line); }

QString resolve(const QString& entry, const QString& baseDir) {
  if (entry.isEmpty() || baseDir.isEmpty() || EngineRegistry::isStream(entry) || entry.contains(QLatin1String("://")) ||
      QDir::isAbsolutePath(entry))
    return entry;
  // A relative entry written on Windows ("Music\a.mp3") separates its
  // folders with backslashes.
  QString rel = entry;
  if (rel.contains('\\') && !rel.contains('/')) rel.replace('\\', '/');
  return QDir::cleanPath(baseDir + '/' + rel);
}

bool isPlsHeader(const QByteArray& line) { return line.trimmed().compare("[playlist]", Qt::CaseInsensitive) == 0; }

// A PLS value is read as the Windows profile functions read it: blanks
// around it are dropped, and so is one pair of double quotes around it.
// So a name that would lose something that way is written quoted.
QByteArray plsValue(const QByteArray& name) {
  const bool quoted = name.size() >= 2 && name.startsWith('"') && name.endsWith('"');
  if (name.trimmed().size() == name.size() && !quoted) return name;
  return '"' + name + '"';
}
QByteArray fromPlsValue(const QByteArray& value) {
  const QByteArray v = value.trimmed();
  if (v.size() >= 2 && v.startsWith('"') && v.endsWith('"')) return v.mid(1, v.size() - 2);
  return v;
}

std::vector<QByteArray> splitLines(const QByteArray& all) {
  std::vector<QByteArray> lines;
  qsizetype start = 0;
  const qsizetype n = all.size();
  const char* d = all.constData();
  for (qsizetype i = 0; i < n; ++i) {
    if (d[i] == '\r' || d[i] == '\n') {
      lines.push_back(all.mid(start, i - start));
      if (d[i] == '\r' && i + 1 < n && d[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  if (start < n) lines.push_back(all.mid(start));
  return lines;
}

}  // namespace

namespace PlaylistFile {

QStringList parse(const QByteArray& bytes, const QString& baseDir) {
  // Lists written by other players on other systems often begin with a
  // UTF-8 byte-order mark; it is no part of the first line.
  const bool bom = bytes.startsWith("\xEF\xBB\xBF");
  const std::vector<QByteArray> lines = splitLines(bom ? bytes.mid(3) : bytes);
  QStringList out;
  size_t first = 0;
  while (first < lines.size() && lines[first].trimmed().isEmpty()) ++first;
  const bool pls = first < lines.size() && isPlsHeader(lines[first]);
  if (pls) {
    std::map<long long, QString> files;
    for (size_t i = first + 1; i < lines.size(); ++i) {
      const QByteArray l = lines[i].trimmed();
      const qsizetype eq = l.indexOf('=');
      if (eq < 5 || l.left(4).compare("File", Qt::CaseInsensitive) != 0) continue;
      bool ok = false;
      const long long n = l.mid(4, eq - 4).toLongLong(&ok);
      if (!ok || files.count(n)) continue;
      files[n] = resolve(decode(fromPlsValue(l.mid(eq + 1))), baseDir);
    }
    out.reserve(qsizetype(files.size()));
    for (auto& [n, f] : files) out << f;
    return out;
  }
  out.reserve(qsizetype(lines.size()));
  for (const QByteArray& l : lines) {
    if (l.startsWith('#')) continue;
    out << resolve(decode(l), baseDir);
  }
  return out;
}

ReadResult read(const QString& fileName) {
  ReadResult r;
  QFile f(fileName);
  if (!QFileInfo(fileName).isFile() || !f.open(QIODevice::ReadOnly)) return r;
  const QByteArray all = f.readAll();
  if (f.error() != QFileDevice::NoError) return r;
  r.ok = true;
  r.entries = parse(all, QFileInfo(fileName).absolutePath());
  return r;
}

QByteArray format(const QStringList& entries, bool pls) {
  QByteArray out;
  if (pls) {
    out += "[playlist]\r\n";
    for (qsizetype i = 0; i < entries.size(); ++i)
      out += "File" + QByteArray::number(i + 1) + '=' + plsValue(FileNames::encode(entries[i])) + "\r\n";
    out += "NumberOfEntries=" + QByteArray::number(entries.size()) + "\r\n";
    out += "Version=2\r\n";
    return out;
  }
  // A plain list whose first item would be read as something else (a PLS
  // header, a byte-order mark) starts with the extended list's header, so
  // it reads back as the same list.
  const auto firstItem = std::find_if(entries.begin(), entries.end(),
                                      [](const QString& e) { return !FileNames::encode(e).trimmed().isEmpty(); });
  if ((!entries.isEmpty() && FileNames::encode(entries.front()).startsWith("\xEF\xBB\xBF")) ||
      (firstItem != entries.end() && isPlsHeader(FileNames::encode(*firstItem))))
    out += "#EXTM3U\r\n";
  for (const QString& e : entries) {
    out += FileNames::encode(e);
    out += "\r\n";
  }
  return out;
}

bool write(const QString& fileName, const QStringList& entries, QString* error) {
  const bool pls = fileName.endsWith(QLatin1String(".pls"), Qt::CaseInsensitive);
  return AtomicFile::write(fileName, format(entries, pls), error);
}

}  // namespace PlaylistFile
