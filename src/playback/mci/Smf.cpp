#include "playback/mci/Smf.h"

#include <algorithm>
#include <string_view>

namespace {

uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint16_t be16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }

// A variable-length quantity of at most four bytes; false past the end.
bool vlq(const uint8_t* p, size_t size, size_t& at, uint32_t& value) {
  value = 0;
  for (int i = 0; i < 4; ++i) {
    if (at >= size) return false;
    const uint8_t b = p[at++];
    value = value << 7 | (b & 0x7F);
    if (!(b & 0x80)) return true;
  }
  return false;
}

}  // namespace

bool Smf::parse(const QByteArray& bytes, QString* why) {
  *this = Smf();
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.constData());
  const size_t size = size_t(bytes.size());
  if (size < 14 || std::string_view(bytes.constData(), 4) != "MThd" || be32(p + 4) < 6) {
    *why = QStringLiteral("not a MIDI file");
    return false;
  }
  format_ = be16(p + 8);
  const int declared = be16(p + 10);
  const uint16_t division = be16(p + 12);
  if (format_ > 2 || division == 0) {
    *why = QStringLiteral("not a MIDI file (format %1)").arg(format_);
    return false;
  }
  if (division & 0x8000) {
    const int fps = -int(int8_t(division >> 8)), perFrame = division & 0xFF;
    if (fps <= 0 || perFrame == 0) {
      *why = QStringLiteral("not a MIDI file (a time division of %1)").arg(division);
      return false;
    }
    smpteMsPerTick_ = 1000.0 / (fps * perFrame);
  } else {
    division_ = division;
  }
  size_t at = 8 + be32(p + 4);
  while (at + 8 <= size && tracks_ < declared) {
    const uint32_t len = be32(p + at + 4);
    const bool isTrack = std::string_view(bytes.constData() + at, 4) == "MTrk";
    at += 8;
    // A last track cut short is played as far as it goes.
    const size_t avail = std::min<size_t>(len, size - at);
    if (isTrack) {
      readTrack(p + at, avail);
      ++tracks_;
    }
    at += avail;
  }
  if (tracks_ == 0) {
    *why = QStringLiteral("not a MIDI file (it has no tracks)");
    return false;
  }
  std::stable_sort(tempoEvents_.begin(), tempoEvents_.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  double msPerTick = smpteMsPerTick_ > 0 ? smpteMsPerTick_ : 500.0 / division_;
  map_ = {Tempo{0, 0.0, msPerTick}};
  if (smpteMsPerTick_ <= 0) {
    for (const auto& [tick, micros] : tempoEvents_) {
      const Tempo& last = map_.last();
      const double ms = last.ms + double(tick - last.tick) * last.msPerTick;
      const double per = micros / 1000.0 / division_;
      if (tick == last.tick)
        map_.last().msPerTick = per;
      else
        map_.append(Tempo{tick, ms, per});
    }
  }
  // Deltas of up to 2^28 ticks each can add up to a length no song has,
  // and no position arithmetic holds: such a file is damaged.
  if (!(lengthMs() <= kMaxLengthMs)) {
    *why = QStringLiteral("damaged MIDI file (it would last more than a day)");
    return false;
  }
  return true;
}

void Smf::readTrack(const uint8_t* p, size_t size) {
  size_t at = 0;
  int64_t tick = 0;
  uint8_t running = 0;
  while (at < size) {
    uint32_t delta = 0;
    if (!vlq(p, size, at, delta) || at >= size) break;
    tick += delta;
    uint8_t status = p[at];
    if (status & 0x80) {
      ++at;
    } else if (running) {
      status = running;
    } else {
      break;  // data with no status: the track is damaged from here
    }
    if (status == 0xFF) {
      if (at >= size) break;
      const uint8_t type = p[at++];
      uint32_t len = 0;
      if (!vlq(p, size, at, len) || len > size - at) break;
      // A tempo of 0 µs a beat would make every later tick take no time;
      // such an event is damage, and the tempo before it holds.
      if (type == 0x51 && len == 3 && (p[at] | p[at + 1] | p[at + 2]) != 0) tempoEvents_.append({tick, uint32_t(p[at]) << 16 | uint32_t(p[at + 1]) << 8 | p[at + 2]});
      at += len;
      if (type == 0x2F) break;
    } else if (status == 0xF0 || status == 0xF7) {
      uint32_t len = 0;
      if (!vlq(p, size, at, len) || len > size - at) break;
      at += len;
      running = 0;
    } else if (status >= 0xF0) {
      break;  // system common or real-time bytes have no place in a file
    } else {
      running = status;
      const size_t data = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
      if (data > size - at) break;
      at += data;
    }
  }
  endTick_ = std::max(endTick_, tick);
}

double Smf::msAt(int64_t tick) const {
  if (map_.isEmpty()) return 0;
  auto it = std::upper_bound(map_.begin(), map_.end(), tick, [](int64_t t, const Tempo& e) { return t < e.tick; });
  const Tempo& t = *(it - 1);
  return t.ms + double(tick - t.tick) * t.msPerTick;
}

int64_t Smf::tickAt(double ms) const {
  if (map_.isEmpty() || ms <= 0) return 0;
  auto it = std::upper_bound(map_.begin(), map_.end(), ms, [](double m, const Tempo& e) { return m < e.ms; });
  const Tempo& t = *(it - 1);
  return t.tick + int64_t((ms - t.ms) / t.msPerTick);
}
