/*
 * Turns the player's properties into one "key|value" string, creates a ModPlug_ player from it and
 * passes loading, playback and positions on to that handle. The string is built only in
 * InitPlayer, so a colour, size or loop setting changed later waits for the next InitPlayer.
 */
#include "playback/modplug/TModPlugPlayer.h"

#include "platform/FileNames.h"

namespace {
// A value that is not six characters long leaves its key out entirely.
QString colour(const char* key, const QString& value) {
  return value.size() == 6 ? QStringLiteral("%1|#%2|").arg(key, value) : QString();
}
QString flag(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }
}  // namespace

QString TModPlugPlayer::parameters() const {
  QString s = BackColor.size() == 6 ? "bgcolor|#" + BackColor + "|" : QStringLiteral("bgcolor|#000000|");
  s += colour("vucolor", VUColor);
  s += colour("spcolor", SPColor);
  s += colour("spcolorhi", SPColorTop);
  s += colour("vucolorhi", VUColorTop);
  s += "hidden|" + flag(SpectrumHide);
  s += "|Title|" + Caption;
  s += "|width|" + QString::number(Width);
  s += "|height|" + QString::number(Height);
  s += "|loop|" + flag(LoopSong);
  if (SpectrumStereo) s += QStringLiteral("|controls|stereo");
  return s;
}

void TModPlugPlayer::InitPlayer() {
  // Replacing the handle also drops the song loaded in it.
  if (handle_) DonePlayer();
  handle_ = ModPlug_CreateEx(parameters().toUtf8().constData(), mixer_, device_);
  ModPlug_SetWindow(handle_, this);
}

void TModPlugPlayer::DonePlayer() {
  if (!handle_) return;
  ModPlug_Destroy(handle_);
  handle_ = nullptr;
  playing_ = false;
}

bool TModPlugPlayer::LoadSong() {
  // With an empty SongName nothing is loaded, and the answer is the handle's state from before.
  if (handle_ && !SongName.isEmpty()) ModPlug_Load(handle_, FileNames::encode(SongName).constData());
  return ModPlug_IsReady(handle_);
}

void TModPlugPlayer::UnloadSong() {
  ModPlug_Unload(handle_);
  playing_ = false;
}

void TModPlugPlayer::PlaySong() {
  if (!handle_) return;
  ModPlug_Play(handle_);
  playing_ = true;
}

void TModPlugPlayer::PauseSong() {
  if (!handle_) return;
  ModPlug_Pause(handle_);
  playing_ = false;
}

void TModPlugPlayer::StopSong() {
  if (!handle_) return;
  ModPlug_Stop(handle_);
  playing_ = false;
}

int TModPlugPlayer::MaxPosition() const { return int(ModPlug_GetMaxPosition(handle_) & 0xFFFF); }
int TModPlugPlayer::CurrentPosition() const { return int(ModPlug_GetCurrentPosition(handle_) & 0xFFFF); }

bool TModPlugPlayer::SetPosition(int position) {
  // The maximum itself is refused: for a 120-second song it is 1200, so 1199 is the last position
  // accepted. With nothing loaded the maximum is 0, which refuses them all.
  if (!Seek || !handle_ || position < 0 || position >= MaxPosition()) return false;
  return ModPlug_SetCurrentPosition(handle_, uint32_t(position));
}
