#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>

// What the player knows of an MPEG audio file: its first frame header,
// confirmed by the frame after it, and its ID3v1 tag. Analysis decides
// whether the file is sound MPEG audio whose tag may be read.
//
// The frame search reads in blocks and slides its four-byte window byte by
// byte; it skips to candidate sync bytes with memchr, so even a 200 MB file
// with its first frame at the end is searched in well under a second and
// the search never needs to hand control back to the event loop.
//
// Tag text is Latin-1. UI thread (or any single thread).
class TMPEGAudio {
 public:
  // Windows attribute bits, as FileAttr holds them.
  enum : uint16_t { faReadOnly = 0x01, faHidden = 0x02, faArchive = 0x20 };

  // Fields in declaration order; text fields are kept to their limits.
  QString Header;    // 3
  QString Title;     // 30
  QString Artist;    // 30
  QString Album;     // 30
  QString Year;      // 4
  QString Comment;   // 30
  uint8_t Genre = 255;
  uint8_t Track = 0;
  uint16_t Duration = 0;
  int32_t FileLength = 0;
  uint8_t Version = 0;
  uint8_t Layer = 0;
  int32_t SampleRate = 0;
  int32_t BitRate = 0;
  uint8_t Mode = 0;
  bool Copyright = false;
  bool Original = false;
  uint8_t ErrorProt = 0;
  bool Padding = false;
  uint16_t FrameLength = 0;
  QString FileName;     // 255
  int32_t FileDate = 0;  // DOS packed date-time of the last write
  uint16_t FileAttr = 0;
  QString VolumeLabel;  // 20
  QDateTime FileDateTime;
  int32_t HeaderPos = 0;

  TMPEGAudio();

  void SetFileName(const QString& name);
  const QString& GetFileName() const { return FileName; }
  void Analyze();
  void ResetData();
  bool DecodeHeader(uint32_t w);
  bool IsValid() const;

  void SetArtist(const QString& s) { Artist = s.left(30); }
  void SetAlbum(const QString& s) { Album = s.left(30); }
  void SetComment(const QString& s) { Comment = s.left(30); }
  void SetYear(const QString& s) { Year = s.left(4); }
  void SetGenre(uint8_t g) { Genre = g; }

  // Both leave the file exactly as it was when they fail, and then return
  // false with *error set to a message for the user. A name that is not an
  // existing file is left alone (true, nothing done). Either way the file
  // is analysed again afterwards.
  bool WriteTag(QString* error = nullptr);
  bool RemoveTag(QString* error = nullptr);

  // The 128-byte block of the current fields.
  QByteArray tagBlock() const;

  static int sampleRateOf(int version, int index);
  static int bitRateOf(int version, int layer, int index);
  static QString versionName(int v);
  static QString layerName(int l);
  static QString modeName(int m);
  // The packed DOS form of a time; years before 1980 become 1980-01-01 so
  // that an old time stamp never reads as "no date".
  static int32_t dosDateTime(const QDateTime& t);
  static QDateTime fromDosDateTime(int32_t packed);

 private:
  void readTag(const QByteArray& block);
};
