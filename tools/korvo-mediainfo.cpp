// korvo-mediainfo FILE...: what the player learns of each file, one
// Name=value a line in the order TMPEGAudio declares its fields, a blank
// line between files. Exit status 1 when some file does not exist.
#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>

#include "mediainfo/TMPEGAudio.h"

namespace {

// The value is written by its byte count, so a zero byte inside a tag does not cut it short as
// "%s" would.
void print(const char* name, const QString& value) {
  const QByteArray v = value.toUtf8();
  std::printf("%s=", name);
  std::fwrite(v.constData(), 1, size_t(v.size()), stdout);
  std::printf("\n");
}
// Smaller integers come here too, and a bool prints as 0 or 1, because a built-in conversion is
// preferred to making a QString.
void print(const char* name, long long value) { std::printf("%s=%lld\n", name, value); }

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: korvo-mediainfo FILE...\n");
    return 2;
  }
  int status = 0;
  // One reader serves all the files, so each block relies on SetFileName to replace what the file
  // before left.
  TMPEGAudio m;
  for (int i = 1; i < argc; ++i) {
    const QString file = QString::fromLocal8Bit(argv[i]);
    // A missing file sets the exit status but is still printed, and the rest are still read. A
    // directory counts as missing.
    if (!QFileInfo(file).isFile()) status = 1;
    m.SetFileName(file);
    // Written before each file but the first, so the output does not end in a blank line.
    if (i > 1) std::printf("\n");
    print("Header", m.Header);
    print("Title", m.Title);
    print("Artist", m.Artist);
    print("Album", m.Album);
    print("Year", m.Year);
    print("Comment", m.Comment);
    print("Genre", m.Genre);
    print("Track", m.Track);
    print("Duration", m.Duration);
    print("FileLength", m.FileLength);
    print("Version", m.Version);
    print("Layer", m.Layer);
    print("SampleRate", m.SampleRate);
    print("BitRate", m.BitRate);
    print("Mode", m.Mode);
    print("Copyright", m.Copyright);
    print("Original", m.Original);
    print("ErrorProt", m.ErrorProt);
    print("Padding", m.Padding);
    print("FrameLength", m.FrameLength);
    print("FileName", m.FileName);
    print("FileDate", m.FileDate);
    print("FileAttr", m.FileAttr);
    print("VolumeLabel", m.VolumeLabel);
    // An invalid date leaves the value empty but keeps its line, so every block has the same
    // names.
    print("FileDateTime", m.FileDateTime.isValid() ? m.FileDateTime.toString(Qt::ISODate) : QString());
    print("HeaderPos", m.HeaderPos);
  }
  return status;
}
