// Whole-process start-up figures of one or more player builds, measured side
// by side (the builds take turns, round after round) on the X server named
// by DISPLAY, without a window manager, on a session bus of the bench's own
// (dbus-daemon, as every desktop session has one: without it each Qt
// program tries to autolaunch one when its accessibility bridge starts):
//   startup_bench [--rounds N] [--mp3 FILE] [--sound] KORVO [KORVO...]
// For each build, the median over the rounds of
//   map        launch -> the main window mapped, fresh program folder
//   map-again  the same with the folder of an earlier run
//   handoff    a second launch with a file, until the running player holds it
//   bare       a second launch with no file
//   rss/anon   resident and private (RssAnon) memory after 5 s playing FILE
//   rss-sound  with --sound: the same after 6 s playing FILE through the
//              default output (SDL into the desktop's sound server)
//   rss-ask    with --sound: the same in a fresh folder, where the player
//              asks whether it should be the default one
//   map-100k   launch -> mapped with a 100 000-entry default playlist
//   B/entry    (RSS with that playlist - RSS with none) / 100 000, idle
// Every launch that is timed waits a second after the previous player has
// gone, so it does not share the machine with that one's teardown (its
// memory given back, its windows destroyed by the X server), which a user
// starting the player does not meet either.
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

double now() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

std::string tempFolder() {
  char templ[] = "/tmp/korvo-bench-XXXXXX";
  return mkdtemp(templ);
}

void removeFolder(const std::string& f) { std::system(("rm -rf '" + f + "'").c_str()); }

pid_t launch(const std::string& program, const std::vector<std::string>& args, const std::string& home,
             bool sound = false) {
  const pid_t pid = fork();
  if (pid == 0) {
    setenv("KORVO_HOME", home.c_str(), 1);
    setenv("KORVO_SYSTEM_DIR", (home + "/system").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/xdg-data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/xdg-config").c_str(), 1);
    if (sound)
      unsetenv("KORVO_AUDIO");
    else
      setenv("KORVO_AUDIO", "null", 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    freopen("/dev/null", "w", stderr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  return pid;
}

void stop(pid_t pid) {
  kill(pid, SIGTERM);
  int status = 0;
  for (int i = 0; i < 500 && waitpid(pid, &status, WNOHANG) == 0; ++i) usleep(20000);
  kill(pid, SIGKILL);
  waitpid(pid, &status, WNOHANG);
  usleep(1000000);
}

// Seconds from now until a top-level window of at least 100 px wide is
// mapped (the player's face; no window manager reparents it).
struct MapWatch {
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  MapWatch() {
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);
  }
  ~MapWatch() { xcb_disconnect(c); }
  // From start, the time of the first map of a wide window; -1 after 20 s.
  double waitForMap(double start) {
    while (now() - start < 20) {
      while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
        const bool mapped = (e->response_type & 0x7f) == XCB_MAP_NOTIFY;
        xcb_window_t w = mapped ? reinterpret_cast<xcb_map_notify_event_t*>(e)->window : 0;
        free(e);
        if (!mapped) continue;
        const double at = now();
        xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr);
        const bool wide = g && g->width >= 100;
        free(g);
        if (wide) return at - start;
      }
      usleep(200);
    }
    return -1;
  }
};

long statusKb(pid_t pid, const char* key) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(f, line);)
    if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::strlen(key) + 1);
  return -1;
}

double median(std::vector<double> v) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

double timed(const std::string& program, const std::vector<std::string>& args, const std::string& home) {
  const double t0 = now();
  const pid_t pid = launch(program, args, home);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? now() - t0 : -1;
}

void writeFile(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

}  // namespace

int main(int argc, char** argv) {
  int rounds = 5;
  std::string mp3;
  bool sound = false;
  std::vector<std::string> builds;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--rounds" && i + 1 < argc) rounds = std::atoi(argv[++i]);
    else if (a == "--mp3" && i + 1 < argc) mp3 = argv[++i];
    else if (a == "--sound") sound = true;
    else builds.push_back(a);
  }
  if (builds.empty() || !getenv("DISPLAY")) {
    std::fprintf(stderr, "usage (with DISPLAY set): startup_bench [--rounds N] [--mp3 FILE] [--sound] KORVO [KORVO...]\n");
    return 2;
  }
  // The session bus, stopped when the bench ends.
  FILE* bus = popen("dbus-daemon --session --fork --print-address=1 --print-pid=1", "r");
  char line[512] = {0};
  pid_t busPid = 0;
  if (bus && fgets(line, sizeof line, bus)) {
    line[strcspn(line, "\n")] = 0;
    setenv("DBUS_SESSION_BUS_ADDRESS", line, 1);
    if (fgets(line, sizeof line, bus)) busPid = pid_t(std::atol(line));
  }
  if (bus) pclose(bus);
  if (!busPid) std::fprintf(stderr, "no dbus-daemon: the players run without a session bus\n");
  std::string bigList;
  for (int i = 0; i < 100000; ++i) bigList += "/music/album " + std::to_string(i / 12) + "/track " + std::to_string(i) + ".mp3\n";
  std::map<std::string, std::map<std::string, std::vector<double>>> results;
  MapWatch watch;
  for (int r = 0; r < rounds; ++r) {
    for (const std::string& korvo : builds) {
      auto& out = results[korvo];
      const std::string home = tempFolder();
      writeFile(home + "/Korvo.ini", "[Properties]\nCheckDefault=1\n");
      // Fresh folder (only the settings that keep the start-up check quiet).
      double t0 = now();
      pid_t p = launch(korvo, {}, home);
      out["map"].push_back(watch.waitForMap(t0));
      usleep(1500000);
      for (int i = 0; i < 3; ++i) {
        out["handoff"].push_back(timed(korvo, {mp3.empty() ? "/nonexistent.mp3" : mp3}, home));
        out["bare"].push_back(timed(korvo, {}, home));
      }
      usleep(300000);
      stop(p);
      // The same folder again.
      t0 = now();
      p = launch(korvo, {}, home);
      out["map-again"].push_back(watch.waitForMap(t0));
      usleep(1000000);
      const long idleRss = statusKb(p, "VmRSS:");
      stop(p);
      if (!mp3.empty()) {
        p = launch(korvo, {mp3}, home);
        usleep(5000000);
        out["rss MiB"].push_back(statusKb(p, "VmRSS:") / 1024.0);
        out["anon MiB"].push_back(statusKb(p, "RssAnon:") / 1024.0);
        stop(p);
      }
      if (!mp3.empty() && sound) {
        p = launch(korvo, {mp3}, home, true);
        usleep(6000000);
        out["rss-sound MiB"].push_back(statusKb(p, "VmRSS:") / 1024.0);
        out["anon-sound MiB"].push_back(statusKb(p, "RssAnon:") / 1024.0);
        stop(p);
        // Nobody's default in a folder of its own: the question stays open
        // while the file plays.
        const std::string fresh = tempFolder();
        p = launch(korvo, {mp3}, fresh, true);
        usleep(6000000);
        out["rss-ask MiB"].push_back(statusKb(p, "VmRSS:") / 1024.0);
        out["anon-ask MiB"].push_back(statusKb(p, "RssAnon:") / 1024.0);
        stop(p);
        removeFolder(fresh);
      }
      // A big default playlist.
      writeFile(home + "/korvopl.m3u", bigList);
      writeFile(home + "/Korvo.ini", "[Properties]\nCheckDefault=1\nm3u=" + home + "/korvopl.m3u\n");
      t0 = now();
      p = launch(korvo, {}, home);
      out["map-100k"].push_back(watch.waitForMap(t0));
      usleep(4000000);
      out["B/entry"].push_back((statusKb(p, "VmRSS:") - idleRss) * 1024.0 / 100000);
      stop(p);
      removeFolder(home);
    }
  }
  if (busPid) kill(busPid, SIGTERM);
  for (const auto& [korvo, figures] : results) {
    std::printf("%s\n", korvo.c_str());
    for (const auto& [name, values] : figures) {
      std::printf("  %-14s median %10.4f   (", name.c_str(), median(values));
      for (double v : values) std::printf(" %.4f", v);
      std::printf(" )\n");
    }
  }
  return 0;
}
