#include "playback/xaudio/IcyDemuxer.h"

#include <QStringDecoder>
#include <algorithm>

void IcyDemuxer::feed(const char* bytes, size_t n, std::string& audio, std::vector<Title>& titles) {
  size_t i = 0;
  while (i < n) {
    if (metaint_ == 0) {
      audio.append(bytes + i, n - i);
      audioBytes_ += n - i;
      return;
    }
    if (inMeta_) {
      const size_t take = std::min(metaLeft_, n - i);
      meta_.append(bytes + i, take);
      i += take;
      metaLeft_ -= take;
      if (metaLeft_ == 0) {
        inMeta_ = false;
        untilMeta_ = metaint_;
        const std::string title = streamTitle(meta_);
        // A block with no StreamTitle leaves the title as it was.
        if (meta_.find("StreamTitle=") != std::string::npos && (!haveTitle_ || title != lastTitle_)) {
          haveTitle_ = true;
          lastTitle_ = title;
          titles.push_back(Title{audioBytes_, title});
        }
        meta_.clear();
      }
      continue;
    }
    if (untilMeta_ == 0) {
      // The length byte: 0 is an empty block, the usual case.
      metaLeft_ = size_t(static_cast<unsigned char>(bytes[i])) * 16;
      ++i;
      if (metaLeft_ == 0)
        untilMeta_ = metaint_;
      else
        inMeta_ = true;
      continue;
    }
    const size_t take = std::min(untilMeta_, n - i);
    audio.append(bytes + i, take);
    audioBytes_ += take;
    untilMeta_ -= take;
    i += take;
  }
}

std::string IcyDemuxer::streamTitle(const std::string& block) {
  const std::string key = "StreamTitle='";
  const size_t at = block.find(key);
  if (at == std::string::npos) return std::string();
  const size_t from = at + key.size();
  size_t end = block.find("';", from);
  if (end == std::string::npos) {
    // The last field may end without ";", padded with NULs.
    end = block.find_last_of('\'');
    if (end == std::string::npos || end < from) end = block.find('\0', from);
    if (end == std::string::npos) end = block.size();
  }
  std::string title = block.substr(from, end - from);
  while (!title.empty() && (title.back() == '\0' || title.back() == ' ')) title.pop_back();
  return title;
}

namespace {

// A station's text goes to the window and to every desktop listener (a
// terminal running playerctl obeys escape codes, a panel bidi overrides):
// control characters are dropped, a line break becomes a blank.
QString withoutControls(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u == '\r' || u == '\n' || u == '\t') {
      out += QLatin1Char(' ');
      continue;
    }
    const bool control = u < 0x20 || (u >= 0x7f && u <= 0x9f);
    const bool bidi = (u >= 0x202a && u <= 0x202e) || (u >= 0x2066 && u <= 0x2069) || u == 0x200e || u == 0x200f ||
                      u == 0x061c;
    if (!control && !bidi) out += c;
  }
  return out;
}

}  // namespace

QString IcyDemuxer::readable(const std::string& sent) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString asUtf8 = utf8(QByteArrayView(sent.data(), qsizetype(sent.size())));
  if (!utf8.hasError()) return withoutControls(asUtf8);
  // Where Windows-1252 differs from Latin-1; the five codes it leaves
  // unassigned stay as Latin-1 has them.
  static constexpr char16_t k80to9f[32] = {
      0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  QString out(qsizetype(sent.size()), Qt::Uninitialized);
  for (size_t i = 0; i < sent.size(); ++i) {
    const auto b = static_cast<unsigned char>(sent[i]);
    out[qsizetype(i)] = QChar(b >= 0x80 && b <= 0x9f ? k80to9f[b - 0x80] : char16_t(b));
  }
  return withoutControls(out);
}
