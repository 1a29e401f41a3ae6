#include "playback/mci/SequencerDevice.h"


#include <cmath>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "audio/Mixer.h"
#include "platform/FileNames.h"
#include "playback/mci/FluidApi.h"
#include "playback/mci/Smf.h"
#include "playback/mci/SoundFonts.h"

namespace {

constexpr qint64 kMaxMidiBytes = 64LL * 1024 * 1024;
// FluidSynth's own block: the player is told the time once per block, and
// the end is checked as often, as `fluidsynth -F` does.
constexpr int kSynthBlock = 64;
// The song ends where its last track does, as the length says; FluidSynth
// would let the last voices ring on for seconds. What still sounds is faded
// out over the last few milliseconds, so the cut makes no click.
constexpr int64_t kFadeFrames = Mixer::kRate / 50;

// FluidSynth's warnings (an instrument the SoundFont lacks, replaced by
// another) are for a console, not a player's user; errors still go out.
void fluidLog(int level, const char* message, void*) noexcept {
  if (level <= FLUID_ERR && message) std::fprintf(stderr, "korvo: fluidsynth: %s\n", message);
}

void quietFluidSynth(const FluidApi& api) {
  static std::once_flag once;
  std::call_once(once, [&api] {
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
      api.fluid_set_log_function(level, fluidLog, nullptr);
  });
}

class Sequencer : public MciDevice {
 public:
  Sequencer(QByteArray bytes, const Smf& smf) : bytes_(std::move(bytes)), smf_(smf) {
    line_ = MixerLine::Midi;
    length_ = int64_t(std::llround(smf.lengthMs() * Mixer::kRate / 1000.0));
    tracks_ = {Track{1, 0, length_}};
  }
  ~Sequencer() override {
    if (player_) fl_->delete_fluid_player(player_);
    if (synth_) fl_->delete_fluid_synth(synth_);
    if (settings_) fl_->delete_fluid_settings(settings_);
  }

  bool start(const QString& soundFont, QString* error) {
    QString why;
    fl_ = fluidApi(&why);
    if (!fl_) return fail(error, "FluidSynth cannot be loaded: " + why);
    quietFluidSynth(*fl_);
    settings_ = fl_->new_fluid_settings();
    if (!settings_) return fail(error, "FluidSynth cannot start");
    fl_->fluid_settings_setnum(settings_, "synth.sample-rate", Mixer::kRate);
    fl_->fluid_settings_setstr(settings_, "player.timing-source", "sample");
    synth_ = fl_->new_fluid_synth(settings_);
    if (!synth_) return fail(error, "FluidSynth cannot start");
    if (fl_->fluid_synth_sfload(synth_, FileNames::encode(soundFont).constData(), 1) == FLUID_FAILED)
      return fail(error, "the SoundFont " + soundFont + " cannot be loaded");
    return newPlayer() || fail(error, "FluidSynth does not take the file");
  }

  size_t read(float* out, size_t count) override {
    size_t done = 0;
    // The player loads the file while the first block renders; one that
    // is over stays over.
    while (done + kSynthBlock <= count && cursor_ < length_ &&
           fl_->fluid_player_get_status(player_) == FLUID_PLAYER_PLAYING) {
      const size_t n = size_t(std::min<int64_t>(kSynthBlock, length_ - cursor_));
      float* block = out + done * 2;
      fl_->fluid_synth_write_float(synth_, int(n), block, 0, 2, block, 1, 2);
      for (size_t i = 0; i < n; ++i) {
        const int64_t left = length_ - cursor_ - int64_t(i);
        if (left < kFadeFrames) {
          const float gain = float(left) / kFadeFrames;
          block[i * 2] *= gain;
          block[i * 2 + 1] *= gain;
        }
      }
      cursor_ += int64_t(n);
      done += n;
    }
    return done;
  }

  int64_t seek(int64_t frame) override {
    // A player that has reached the end takes no seek: start a new one.
    if (fl_->fluid_player_get_status(player_) != FLUID_PLAYER_PLAYING || fl_->fluid_player_get_total_ticks(player_) == 0) {
      fl_->fluid_synth_system_reset(synth_);
      if (!newPlayer()) return cursor_ = frame;
      // The file is loaded by the first callback; before that a seek fails.
      std::vector<float> discard(kSynthBlock * 2);
      fl_->fluid_synth_write_float(synth_, kSynthBlock, discard.data(), 0, 2, discard.data(), 1, 2);
    }
    const int64_t tick = smf_.tickAt(double(frame) * 1000.0 / Mixer::kRate);
    if (tick == 0 && frame == 0 && fl_->fluid_player_get_current_tick(player_) == 0) return cursor_ = 0;
    fl_->fluid_synth_all_sounds_off(synth_, -1);
    if (fl_->fluid_player_seek(player_, int(std::min<int64_t>(tick, INT32_MAX))) == FLUID_FAILED) return cursor_ = frame;
    cursor_ = std::min(length_, int64_t(std::llround(smf_.msAt(tick) * Mixer::kRate / 1000.0)));
    return cursor_;
  }

 private:
  static bool fail(QString* error, const QString& why) {
    *error = why;
    return false;
  }
  bool newPlayer() {
    if (player_) fl_->delete_fluid_player(player_);
    player_ = fl_->new_fluid_player(synth_);
    return player_ && fl_->fluid_player_add_mem(player_, bytes_.constData(), size_t(bytes_.size())) == FLUID_OK &&
           fl_->fluid_player_play(player_) == FLUID_OK;
  }

  QByteArray bytes_;
  Smf smf_;
  int64_t cursor_ = 0;  // the frame the next read renders
  const FluidApi* fl_ = nullptr;
  fluid_settings_t* settings_ = nullptr;
  fluid_synth_t* synth_ = nullptr;
  fluid_player_t* player_ = nullptr;
};

}  // namespace

namespace SequencerDevice {

std::unique_ptr<MciDevice> open(const QString& path, QString* error) {
  if (!FileNames::isFile(path)) {
    *error = QStringLiteral("file not found");
    return nullptr;
  }
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(FileNames::encode(path).constData(), "rb"), std::fclose);
  if (!f) {
    *error = "cannot read the file (" + QString::fromLocal8Bit(std::strerror(errno)) + ")";
    return nullptr;
  }
  QByteArray bytes;
  char chunk[65536];
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f.get())) > 0;) {
    bytes.append(chunk, qsizetype(n));
    if (bytes.size() > kMaxMidiBytes) {
      *error = QStringLiteral("not a MIDI file (it is far too large for one)");
      return nullptr;
    }
  }
  Smf smf;
  if (!smf.parse(bytes, error)) return nullptr;
  const QString soundFont = SoundFonts::find(QProcessEnvironment::systemEnvironment(), error);
  if (soundFont.isEmpty()) return nullptr;
  auto device = std::make_unique<Sequencer>(bytes, smf);
  if (!device->start(soundFont, error)) return nullptr;
  return device;
}

}  // namespace SequencerDevice
