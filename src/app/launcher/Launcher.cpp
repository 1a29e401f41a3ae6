// "korvo": the small launcher in front of the player. When a player of the
// same program folder runs already, it sets the VQF library up and hands
// its files over without loading Qt's GUI, the audio libraries or anything
// else the player needs; otherwise it becomes the player (the module
// korvo-player.so). Whatever it cannot decide quickly, the player decides: it
// takes the lock, hands off, warns about the VQF files as ever. So where
// this launcher's view of the program folder differs from the player's,
// launches only get slower, never wrong.
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/HandOffSocket.h"

namespace {

constexpr int kHandOffTimeoutMs = 3000;

bool exists(const std::string& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0;
}
bool isFolder(const std::string& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// "/a/./b/../c" as "/a/c", as the player's paths are cleaned.
std::string cleaned(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t i = 0;
  while (i <= path.size()) {
    const std::size_t j = std::min(path.find('/', i), path.size());
    const std::string part = path.substr(i, j - i);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    i = j + 1;
  }
  std::string out;
  for (const std::string& p : parts) out += "/" + p;
  return out.empty() ? "/" : out;
}

std::string currentFolder() {
  char buf[PATH_MAX];
  return ::getcwd(buf, sizeof buf) ? buf : "/";
}

std::string absolute(const std::string& p) { return cleaned(p[0] == '/' ? p : currentFolder() + "/" + p); }

std::string executableFolder() {
  char buf[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "";
  buf[n] = 0;
  std::string exe = buf;
  return exe.substr(0, exe.rfind('/'));
}

std::string homeFolder() {
  const std::string h = env("HOME");
  if (!h.empty()) return h;
  const passwd* pw = ::getpwuid(::getuid());
  return pw && pw->pw_dir ? pw->pw_dir : "/";
}

std::string dataHome() {
  const std::string d = env("XDG_DATA_HOME");
  return d.empty() ? homeFolder() + "/.local/share" : d;
}

// The program folder by the player's own rules (ProgramDir::path); "" when
// the launcher cannot tell.
std::string programFolder(const std::string& exeDir) {
  const std::string home = env("KORVO_HOME");
  if (!home.empty()) return absolute(home) + "/";
  const bool shippedHere = isFolder(exeDir + "/KorvoSkins") || !isFolder(exeDir + "/../share/korvo/KorvoSkins");
  if (shippedHere && ::access(exeDir.c_str(), W_OK) == 0) return exeDir + "/";
  return dataHome() + "/korvo/";
}

// Whether a player of the program folder listens for hand-offs now. Only
// a connection is tried: taking the instance lock to test it, even for a
// moment, could make a player that starts at that moment think another
// one runs. A player still starting is not seen: the player started in
// our place then hands off itself.
bool playerListens(const std::string& folder) {
  return HandOffSocket::listening(HandOffSocket::socketPath(folder));
}

// The VQF library's set-up, which every launch does: loaded from the
// system folder where the player keeps it. False when its files are not
// there: the player copies them or warns.
void* vqfLibrary = nullptr;
bool setUpVqf() {
  std::string system = env("KORVO_SYSTEM_DIR");
  if (system.empty()) system = dataHome() + "/korvo/system";
  if (!exists(system + "/vqf.dll") || !exists(system + "/twinvq2.cdb")) return false;
  vqfLibrary = ::dlopen((system + "/vqf.dll").c_str(), RTLD_NOW | RTLD_LOCAL);
  return vqfLibrary != nullptr;
}

// The path as the running player is to take it: an existing file named
// relatively becomes absolute; URLs and names of nothing stay as typed.
std::string handedPath(const std::string& a) {
  std::size_t i = 0;
  while (i < a.size() && (std::isalnum(static_cast<unsigned char>(a[i])) || a[i] == '+' || a[i] == '-' || a[i] == '.'))
    ++i;
  const bool url = i > 0 && a.compare(i, 3, "://") == 0;
  if (a.empty() || url || a[0] == '/' || !exists(a)) return a;
  return absolute(a);
}

// "songtoplay.ini", for launches of older versions, replaced whole.
void writeHandOffFile(const std::string& folder, const std::string& song) {
  // A temporary name of this launch's own: launches at the same moment
  // must not write into one another's file.
  const std::string file = folder + "songtoplay.ini", temp = file + ".launch-" + std::to_string(::getpid());
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return;
  std::string value;
  for (char c : song) value += (c == '\n' || c == '\r') ? ' ' : c;
  const std::string text = "[FileToPlay]\nSong=" + value + "\n";
  const bool written = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
  ::close(fd);
  if (!written || ::rename(temp.c_str(), file.c_str()) != 0) ::unlink(temp.c_str());
}

// The player is a module loaded into this process (beside the launcher in
// a build tree, in lib/korvo when installed): starting a second program
// would set a process up twice.
[[noreturn]] void becomePlayer(const std::string& exeDir, int argc, char** argv) {
  std::string module = exeDir + "/korvo-player.so";
  if (!exists(module)) module = exeDir + "/../lib/korvo/korvo-player.so";
  using Entry = int (*)(int, char**);
  void* player = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  const auto entry = player ? reinterpret_cast<Entry>(::dlsym(player, "korvo_player_main")) : nullptr;
  if (!entry) {
    std::fprintf(stderr, "korvo: cannot start the player: %s\n", ::dlerror());
    std::_Exit(127);
  }
  std::exit(entry(argc, argv));
}

}  // namespace

int main(int argc, char** argv) {
  const std::string exeDir = executableFolder();
  const std::string folder = exeDir.empty() ? "" : programFolder(exeDir);
  if (folder.empty() || !playerListens(folder)) becomePlayer(exeDir, argc, argv);
  if (argc < 2) return 0;  // the running player is all there is to it
  if (!setUpVqf()) becomePlayer(exeDir, argc, argv);
  // Each file its own hand-off, in order, as the player hands them.
  int rc = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string song = handedPath(argv[i]);
    writeHandOffFile(folder, song);
    const auto sent = HandOffSocket::send(HandOffSocket::socketPath(folder), HandOffSocket::messageFor(song),
                                          kHandOffTimeoutMs);
    if (sent != HandOffSocket::Sent::Taken) {
      std::fprintf(stderr, "korvo: the running player did not take %s\n", argv[i]);
      rc = 1;
    }
  }
  if (vqfLibrary) ::dlclose(vqfLibrary);
  return rc;
}
