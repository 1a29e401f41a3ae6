#include "playback/mci/DiscSheet.h"

#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <cstdio>
#include <memory>

#include "platform/FileNames.h"

namespace {

// A sheet of 99 tracks with every CD-TEXT field filled is a few tens of
// kilobytes.
constexpr qint64 kMaxSheetBytes = 256 * 1024;
constexpr int kMaxTracks = 99;

// The keyword and the file name of a line that names a file ("FILE", and
// a toc's "AUDIOFILE" and "DATAFILE"), with where the name stands in it.
struct FileLine {
  QString name;
  qsizetype from = 0, length = 0;
};

bool fileLine(const QString& line, bool toc, FileLine* out) {
  static const QRegularExpression cue(QStringLiteral(R"re(^\s*FILE\s+(?:"([^"]*)"|(\S+)))re"),
                                      QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression tocFile(QStringLiteral(R"re(^\s*(?:AUDIO|DATA)?FILE\s+"([^"]*)")re"),
                                          QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch m = (toc ? tocFile : cue).match(line);
  if (!m.hasMatch()) return false;
  const int group = m.capturedLength(1) > 0 || m.capturedStart(2) < 0 ? 1 : 2;
  out->name = m.captured(group);
  out->from = m.capturedStart(group);
  out->length = m.capturedLength(group);
  return true;
}

// Whether the clean absolute path lies in one of the folders (or below).
// Links are the user's own doing and are not followed: a rip whose disc
// file is a link to another disk plays.
bool within(const QString& path, const QStringList& folders) {
  for (const QString& f : folders)
    if (!f.isEmpty() && (f == QLatin1String("/") || path.startsWith(f + '/'))) return true;
  return false;
}

}  // namespace

namespace DiscSheet {

bool isSheet(const QString& path) {
  return path.endsWith(QLatin1String(".cue"), Qt::CaseInsensitive) ||
         path.endsWith(QLatin1String(".toc"), Qt::CaseInsensitive);
}

QString prepare(const QString& sheet, const QString& dir, QString* error) {
  const bool toc = sheet.endsWith(QLatin1String(".toc"), Qt::CaseInsensitive);
  const QString name = sheet.mid(sheet.lastIndexOf('/') + 1);
  const auto fail = [&](const QString& why) {
    *error = name + ": " + why;
    return QString();
  };
  if (!FileNames::isFile(sheet)) return fail(QStringLiteral("the sheet is not a regular file"));
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(FileNames::encode(sheet).constData(), "rb"), std::fclose);
  if (!f) return fail(QStringLiteral("the sheet cannot be read"));
  QByteArray bytes(kMaxSheetBytes + 1, '\0');
  bytes.resize(qsizetype(std::fread(bytes.data(), 1, size_t(bytes.size()), f.get())));
  if (bytes.size() > kMaxSheetBytes) return fail(QStringLiteral("the sheet is larger than any disc's"));
  if (bytes.contains('\0')) return fail(QStringLiteral("the sheet is not text"));

  const QDir folder = QFileInfo(sheet).absoluteDir();
  const QStringList allowed{QDir::cleanPath(folder.absolutePath()), QDir::cleanPath(QDir::homePath()),
                            QDir(QDir::homePath()).canonicalPath()};
  static const QRegularExpression tocMode(
      QStringLiteral(R"re(^\s*TRACK\s+(AUDIO|MODE0|MODE1|MODE1_RAW|MODE2|MODE2_FORM1|MODE2_FORM2|MODE2_FORM_MIX|MODE2_RAW)(\s|$))re"),
      QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression cueMode(
      QStringLiteral(R"re(^\s*TRACK\s+\d+\s+(AUDIO|CDG|MODE1/2048|MODE1/2352|MODE2/2336|MODE2/2352|CDI/2336|CDI/2352)(\s|$))re"),
      QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression trackLine(QStringLiteral(R"re(^\s*TRACK(?:\s+(\d+))?\b)re"),
                                            QRegularExpression::CaseInsensitiveOption);
  QStringList lines = FileNames::decode(bytes).split('\n');
  QString firstFile;
  int tracks = 0, lastNumber = 0, filesInTrack = 0;
  for (QString& line : lines) {
    const QRegularExpressionMatch t = trackLine.match(line);
    if (t.hasMatch()) {
      filesInTrack = 0;
      if (++tracks > kMaxTracks) return fail(QStringLiteral("the sheet has more than 99 tracks"));
      // The library divides by the sector size of the track's mode: a toc
      // TRACK without one brought the player down (SIGFPE).
      if (!(toc ? tocMode : cueMode).match(line).hasMatch())
        return fail(QStringLiteral("a track of the sheet names no mode the CD library knows"));
      // A cue sheet numbers its tracks; they go up, each once.
      if (!toc) {
        bool ok = false;
        const int n = t.captured(1).toInt(&ok);
        if (!ok || n < 1 || n > kMaxTracks || n <= lastNumber)
          return fail(QStringLiteral("the sheet's track numbers are out of order"));
        lastNumber = n;
      }
      continue;
    }
    FileLine file;
    if (!fileLine(line, toc, &file)) continue;
    // The library reads a toc track from one file and loses the source it
    // opened for any other; a file before the first track it does not
    // place at all.
    if (toc && (tracks == 0 || ++filesInTrack > 1))
      return fail(QStringLiteral("the sheet joins several files into one track, which the CD library cannot read"));
    if (file.name.isEmpty()) return fail(QStringLiteral("the sheet names a file without a name"));
    const QString target = QDir::cleanPath(folder.absoluteFilePath(file.name));
    if (!FileNames::exists(target)) return fail("the sheet's file " + file.name + " is not there");
    if (!FileNames::isFile(target)) return fail("the sheet's file " + file.name + " is not a regular file");
    if (!within(target, allowed))
      return fail("the sheet's file " + file.name + " lies outside the sheet's folder and the user's own");
    if (target.contains('"')) return fail("the sheet's file " + file.name + " cannot be named to the CD library");
    if (firstFile.isEmpty()) firstFile = target;
    line.replace(file.from, file.length, target);
    // A bare name becomes a quoted one: the absolute path may hold blanks.
    if (file.from == 0 || line.at(file.from - 1) != '"') line.replace(file.from, target.size(), '"' + target + '"');
  }
  if (firstFile.isEmpty()) return fail(QStringLiteral("the sheet names no file"));
  if (tracks == 0) return fail(QStringLiteral("the sheet has no tracks"));

  const QString copy = dir + (toc ? QStringLiteral("/disc.toc") : QStringLiteral("/disc.cue"));
  const QByteArray text = FileNames::encode(lines.join('\n'));
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::fopen(FileNames::encode(copy).constData(), "wb"), std::fclose);
  if (!out || std::fwrite(text.constData(), 1, size_t(text.size()), out.get()) != size_t(text.size()) ||
      std::fflush(out.get()) != 0)
    return fail(QStringLiteral("a copy of the sheet cannot be written"));
  if (!toc && ::symlink(FileNames::encode(firstFile).constData(), FileNames::encode(dir + "/disc.bin").constData()) != 0)
    return fail(QStringLiteral("the disc's file cannot be linked for the CD library"));
  return copy;
}

}  // namespace DiscSheet
