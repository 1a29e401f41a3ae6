#pragma once

#include <string>

// The hand-off's wire, in plain POSIX so the small launcher can speak it
// without loading Qt: a Unix-domain stream socket that only this user may
// reach (a 0600 socket in the user's runtime folder; both ends check the
// other's user id), one line "1025 <percent-encoded path>\n" from the later
// launch and "ok\n" once the running player holds the path.
namespace HandOffSocket {

inline constexpr char kMessage[] = "1025 ";
inline constexpr char kBareMessage[] = "1025\n";
inline constexpr char kAnswer[] = "ok\n";
// A path of PATH_MAX bytes, every one percent-encoded.
inline constexpr std::size_t kMaxLine = 3 * 4096 + 16;

// "korvo-<uid>-<16 hex digits of the program folder's hash>".
std::string serverName(const std::string& programDir);
// $XDG_RUNTIME_DIR when it is a folder, else $TMPDIR, else /tmp.
std::string runtimeFolder();
std::string socketPath(const std::string& programDir);

// Everything but letters, digits and "-._~" as %XX.
std::string percentEncode(const std::string& bytes);
// The message that hands path (its bytes as the file system has them) over.
std::string messageFor(const std::string& path);

// Whether the process at the other end of fd runs as this user.
bool peerIsUs(int fd);
// A listening socket at path (a stale one there is replaced: the caller
// holds the instance lock), non-blocking, close-on-exec; -1 on failure.
int listenAt(const std::string& path);

// Whether a player of this user listens at path now: one connection tried,
// nothing sent.
bool listening(const std::string& path);

enum class Sent { Taken, NotTaken, NobodyListening };
// Connects (trying again while nobody listens yet, a running player may be
// starting), checks the peer, sends message and waits for the answer, all
// within timeoutMs. A message that may have arrived is never sent again.
Sent send(const std::string& path, const std::string& message, int timeoutMs);

}  // namespace HandOffSocket
