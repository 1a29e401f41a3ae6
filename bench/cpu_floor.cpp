// The least a playing player has to do, each part alone, for
// player_cpu_bench to measure beside the player on the same machine: what a
// wake-up every 54 ms costs here, what Qt's event loop adds to it, what a
// small box repainted at each wake-up adds, and what SDL's output into the
// sound server costs at a given device buffer. The player cannot use less
// than the sum of the parts it needs.
//
//   cpu_floor sleep          a bare thread sleeping 54 ms at a time
//   cpu_floor timer          a Qt application whose 54 ms timer does nothing
//   cpu_floor paint          the same timer repainting a 75 x 12 box of
//                            random lines in a shown window (the box's
//                            widget repainted by Qt)
//   cpu_floor straight       the same box put straight into the window's
//                            store and sent, as the player puts its boxes
//   cpu_floor sdl FRAMES     SDL playing quiet noise through the default
//                            device with a buffer of FRAMES frames
//
// Each runs until it is killed.
#include <SDL2/SDL.h>

#include "controls/StraightPaint.h"

#include <QApplication>
#include <QPainter>
#include <QRandomGenerator>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <unistd.h>

namespace {

constexpr int kTickMs = 54;

// Bars of random heights, written pixel by pixel: the least a frame can
// cost to make.
class Box : public QWidget {
 public:
  const QImage& frame() {
    if (frame_.size() != size()) frame_ = QImage(size(), QImage::Format_RGB32);
    for (int x = 0; x < width(); ++x) {
      const int top = height() - int(rng_.bounded(height() + 1));
      for (int y = 0; y < height(); ++y)
        reinterpret_cast<QRgb*>(frame_.scanLine(y))[x] = y >= top ? qRgb(0, 255, 0) : qRgb(0, 0, 0);
    }
    return frame_;
  }

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, frame()); }

 private:
  QRandomGenerator rng_{54};
  QImage frame_;
};

void noise(void*, Uint8* stream, int len) noexcept {
  // Not silence: a sound server may treat a silent stream differently.
  static Uint32 state = 1;
  auto* s = reinterpret_cast<Sint16*>(stream);
  for (int i = 0; i < len / 2; ++i) {
    state = state * 1664525u + 1013904223u;
    s[i] = Sint16(int(state >> 16) % 512 - 256);
  }
}

int sdl(int frames) {
  // SIGTERM ends this program, as it ends the player.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_Init(SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "cpu_floor: %s\n", SDL_GetError());
    return 1;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = 44100;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = Uint16(frames);
  want.callback = &noise;
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device == 0) {
    std::fprintf(stderr, "cpu_floor: %s\n", SDL_GetError());
    return 1;
  }
  SDL_PauseAudioDevice(device, 0);
  for (;;) pause();
}

}  // namespace

int main(int argc, char** argv) {
  const char* mode = argc > 1 ? argv[1] : "";
  if (std::strcmp(mode, "sleep") == 0) {
    const timespec tick{0, kTickMs * 1000000L};
    for (;;) nanosleep(&tick, nullptr);
  }
  if (std::strcmp(mode, "sdl") == 0 && argc > 2) return sdl(std::atoi(argv[2]));
  const bool paint = std::strcmp(mode, "paint") == 0, straight = std::strcmp(mode, "straight") == 0;
  if (!paint && !straight && std::strcmp(mode, "timer") != 0) {
    std::fprintf(stderr, "usage: cpu_floor sleep | timer | paint | straight | sdl FRAMES\n");
    return 2;
  }
  // As the player sends its pieces: over the X connection, not through
  // shared memory, whose completion events wake two threads per frame.
  qputenv("QT_XCB_NO_MITSHM", "1");
  QApplication app(argc, argv);
  QWidget window;
  window.resize(275, 116);
  Box box;
  box.setParent(&window);
  box.setGeometry(24, 78, 75, 12);
  QTimer tick;
  tick.start(kTickMs);
  if (paint) QObject::connect(&tick, &QTimer::timeout, &box, [&box] { box.repaint(); });
  if (straight)
    QObject::connect(&tick, &QTimer::timeout, &box, [&box] {
      StraightPaint screen;
      if (!screen.paint(&box, box.frame())) box.repaint();
    });
  if (paint || straight) window.show();
  return app.exec();
}
