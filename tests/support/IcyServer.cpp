/*
 * Plays a small radio station on a loopback port, with well-behaved and badly behaved replies
 * chosen by the options' mode. The constructor opens the listening socket and starts a thread in
 * serve, which takes one connection at a time, has answer read the request and then closes it.
 * answer sends a short reply, misbehaves as the mode says, or passes on to stream for paced audio
 * with titles in between. The position in the audio outlives a connection, so a client that
 * reconnects hears it go on. stop_ is what the loops watch to end early.
 */
#include "support/IcyServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <random>

namespace {

// bytes as a gzip member: Qt's zlib stream without its own wrapping, in
// gzip's, with the CRC-32 gzip ends with.
std::string gzipped(const QByteArray& bytes) {
  const QByteArray z = qCompress(bytes, 6);  // 4 bytes of length, then zlib's 2-byte head and 4-byte tail
  uint32_t crc = 0xffffffffu;
  for (const char c : bytes) {
    crc ^= uint8_t(c);
    // The subtraction gives a mask of all ones when the low bit is set and zero otherwise, so the
    // polynomial is applied only for a set bit.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  crc = ~crc;
  // The explicit length is needed because the head contains zero bytes; without it the string
  // would end after three.
  std::string out("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10);
  out.append(z.constData() + 6, size_t(z.size() - 10));
  // Both closing numbers, the CRC and the uncompressed length, go out lowest byte first, as gzip
  // wants.
  for (const uint32_t v : {crc, uint32_t(bytes.size())})
    for (int i = 0; i < 4; ++i) out += char((v >> (8 * i)) & 0xff);
  return out;
}

}  // namespace

namespace {
using Clock = std::chrono::steady_clock;
}

IcyServer::IcyServer(Options options) : o_(std::move(options)) {
  listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int one = 1;
  ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  // The port stays zero, so the system picks a free one; getsockname below reads it back for
  // url().
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  ::listen(listen_, 8);
  socklen_t len = sizeof addr;
  ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  // Started last, since serve uses the listening socket. A client may connect before the thread
  // runs: it waits in the backlog.
  thread_ = std::thread([this] { serve(); });
}

IcyServer::~IcyServer() {
  // The order matters: the thread polls listen_ until it ends, so the socket is closed only after
  // the join.
  stop_ = true;
  thread_.join();
  ::close(listen_);
}

QString IcyServer::url(const char* path) const { return QString("http://127.0.0.1:%1%2").arg(port_).arg(path); }

bool IcyServer::sendAll(int fd, const char* data, size_t n) {
  while (n > 0) {
    // Waits in steps of 100 ms so that stop_ is looked at again while a client is slow to read.
    pollfd p{fd, POLLOUT, 0};
    if (stop_ || ::poll(&p, 1, 100) < 0) return false;
    if (!(p.revents & POLLOUT)) {
      if (p.revents & (POLLERR | POLLHUP)) return false;
      continue;
    }
    // MSG_NOSIGNAL turns a write to a closed connection into an error; otherwise SIGPIPE could end
    // the whole test program. A send may take only part, hence the advance below.
    const ssize_t sent = ::send(fd, data, n, MSG_NOSIGNAL);
    if (sent <= 0) return false;
    data += sent;
    n -= size_t(sent);
  }
  return true;
}

void IcyServer::serve() {
  const auto until = Clock::now() + std::chrono::seconds(o_.maxSeconds);
  // The time limit governs accepting only; an answer already under way is not cut off by it.
  while (!stop_ && Clock::now() < until) {
    pollfd p{listen_, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    // Counted before answering, so stream sees 1 during the first connection.
    ++connections_;
    answer(fd);
    ::close(fd);
  }
}

// The last entry that has begun wins, so the titles must be in rising order of time: with A from 0
// and B from 10, second 12 gives B. Before the first entry the title is empty.
std::string IcyServer::titleAt(double second) const {
  std::string title;
  for (const auto& [from, text] : o_.titles)
    if (second >= from) title = text;
  return title;
}

void IcyServer::answer(int fd) {
  // The request, up to its blank line (a few seconds at most).
  std::string request;
  char buf[4096];
  const auto deadline = Clock::now() + std::chrono::seconds(3);
  while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536 && Clock::now() < deadline &&
         !stop_) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) return;
    request.append(buf, size_t(n));
  }
  // "GET /stream HTTP/1.0" gives "/stream", the text between the first two spaces; a request with
  // no space counts as "/".
  const size_t sp = request.find(' '), sp2 = request.find(' ', sp + 1);
  const std::string path = sp == std::string::npos ? "/" : request.substr(sp + 1, sp2 - sp - 1);
  // Header names may come in any case, so the search uses a lowered copy while the path keeps its
  // own.
  std::string lower = request;
  for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  const bool metadata = lower.find("icy-metadata: 1") != std::string::npos;

  auto reply = [&](const std::string& text) { sendAll(fd, text.data(), text.size()); };
  // The modes other than Stream reply alike whatever path was asked for; only Stream goes on to
  // the paths below.
  switch (o_.mode) {
    case Mode::NotFound:
      return reply("HTTP/1.0 404 Not Found\r\nContent-Type: text/html\r\n\r\n<html>No such station</html>");
    case Mode::Html:
      return reply("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n<html><body>Listen live!</body></html>");
    case Mode::Silent:
      while (!stop_) std::this_thread::sleep_for(std::chrono::milliseconds(20));
      return;
    // The blank line that ends a header never comes; this goes on until the client leaves or the
    // server stops.
    case Mode::EndlessHeader: {
      reply("HTTP/1.0 200 OK\r\n");
      const std::string filler = "X-Filler: " + std::string(1000, 'a') + "\r\n";
      while (!stop_ && sendAll(fd, filler.data(), filler.size())) {
      }
      return;
    }
    case Mode::RedirectLoop:
      return reply("HTTP/1.0 302 Found\r\nLocation: " + path + "\r\nContent-Length: 0\r\n\r\n");
    case Mode::NoAudio: {
      reply("HTTP/1.0 200 OK\r\nContent-Type: audio/mpeg\r\n\r\n");
      std::string noise(4096, '\0');
      std::mt19937 rng(7);
      while (!stop_) {
        // Seven bits only: a frame sync starts with a byte of 0xFF, which cannot occur here.
        for (char& c : noise) c = char(rng() & 0x7f);  // never a frame sync
        if (!sendAll(fd, noise.data(), noise.size())) return;
      }
      return;
    }
    case Mode::Full:
      return reply("ICY 401 Service Unavailable\r\nicy-notice1: This stream is full\r\n\r\n");
    case Mode::LongHeaderLine:
      return reply("HTTP/1.0 200 OK\r\nX-Long: " + std::string(300 * 1024, 'a') + "\r\n\r\n");
    case Mode::NotHttp:
      return reply("GARBAGE WITHOUT A STATUS LINE\r\n\r\nmore garbage");
    case Mode::SlowHeader: {
      const std::string head = "HTTP/1.0 200 OK\r\nContent-Type: audio/mpeg\r\nicy-name: Slow\r\n\r\n";
      for (size_t i = 0; i < head.size() && !stop_; ++i) {
        if (!sendAll(fd, head.data() + i, 1)) return;
        // About a second for each byte, slept in short pieces so that stop_ is noticed.
        for (int t = 0; t < 50 && !stop_; ++t) std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      return;
    }
    case Mode::Stream:
      break;
  }
  if (path == "/r") return reply("HTTP/1.1 302 Found\r\nLocation: /stream\r\nContent-Length: 0\r\n\r\n");
  if (path == "/station.pls")
    return reply("HTTP/1.0 200 OK\r\nContent-Type: audio/x-scpls\r\n\r\n[playlist]\nNumberOfEntries=1\nFile1=" +
                 url().toStdString() + "\nTitle1=Test\nLength1=-1\nVersion=2\n");
  if (path == "/station.m3u")
    return reply("HTTP/1.0 200 OK\r\nContent-Type: audio/x-mpegurl\r\n\r\n#EXTM3U\n#EXTINF:-1,Test\n" +
                 url().toStdString() + "\n");
  if (path != "/stream") return reply("HTTP/1.0 404 Not Found\r\n\r\n");
  if (o_.gzip) {
    audioSent_ += uint64_t(o_.mp3.size());
    return reply("HTTP/1.0 200 OK\r\nContent-Type: audio/mpeg\r\nContent-Encoding: gzip\r\n\r\n" + gzipped(o_.mp3));
  }
  stream(fd, metadata);
}

void IcyServer::stream(int fd, bool metadata) {
  // Zero means no title blocks: they are sent only to a client that asked for them, as others
  // would take them for audio.
  const size_t metaint = metadata ? o_.metaint : 0;
  std::string head = std::string(o_.icyStatusLine ? "ICY 200 OK" : "HTTP/1.0 200 OK") +
                     "\r\nContent-Type: " + o_.contentType + "\r\nicy-name: " + o_.station +
                     "\r\nicy-br: " + std::to_string(o_.kbps) + "\r\n";
  if (metaint > 0) head += "icy-metaint: " + std::to_string(metaint) + "\r\n";
  head += "\r\n";
  if (!sendAll(fd, head.data(), head.size()) || o_.mp3.isEmpty()) return;

  // Kilobits to bytes: 128 kbps is 16000 bytes a second, and so 1600 to a chunk.
  const double bytesPerSecond = o_.kbps * 125.0;
  const size_t chunk = size_t(bytesPerSecond / 10);  // 100 ms
  // dropEachAfterSeconds breaks every connection and takes precedence; dropAfterSeconds breaks
  // just the first, so a reconnect can play on. Zero means no break.
  const double dropAfter = o_.dropEachAfterSeconds > 0 ? o_.dropEachAfterSeconds
                           : connections_ == 1        ? o_.dropAfterSeconds
                                                      : 0;
  const uint64_t dropAt = dropAfter > 0 ? cursor_ + uint64_t(dropAfter * bytesPerSecond) : UINT64_MAX;
  std::mt19937 rng(42);
  std::uniform_int_distribution<int> late(0, std::max(0, o_.jitterMs));
  const auto start = Clock::now();
  // The pace counts from this connection's first byte; counting from zero would make a reconnect
  // wait for audio sent earlier.
  const uint64_t first = cursor_;
  size_t untilMeta = metaint;
  // A value unlike an ordinary title, so that the first block carries the title even when it is
  // empty.
  std::string lastTitle = "\x01";
  while (!stop_) {
    if (!o_.fast) {
      // Each chunk on its own schedule, perhaps late: the pace stays exact.
      const auto due = start + std::chrono::microseconds(int64_t(double(cursor_ - first) / bytesPerSecond * 1e6) +
                                                         int64_t(late(rng)) * 1000);
      while (!stop_ && Clock::now() < due) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    std::string out;
    for (size_t left = chunk; left > 0;) {
      // Looked at between pieces, so the break can come slightly after dropAt; what was gathered
      // is still sent.
      if (cursor_ >= dropAt) {
        sendAll(fd, out.data(), out.size());
        return;  // the connection breaks
      }
      if (metaint > 0 && untilMeta == 0) {
        const std::string title = titleAt(double(cursor_) / bytesPerSecond);
        std::string block;
        if (title != lastTitle) {
          block = "StreamTitle='" + title + "';StreamUrl='';";
          lastTitle = title;
        }
        // The length byte counts units of 16, rounded up and padded with zeros: title "Song" makes
        // 32 bytes and 2 units, "Songs" makes 33 and takes 3. An unchanged title sends a lone zero
        // byte.
        const size_t blocks = (block.size() + 15) / 16;
        block.resize(blocks * 16, '\0');
        out += char(blocks);
        out += block;
        untilMeta = metaint;
      }
      const size_t at = size_t(cursor_ % uint64_t(o_.mp3.size()));
      // A piece ends at the nearest of the chunk's end, the end of the file, where the audio
      // starts over, and the next title block, which must fall exactly every metaint audio bytes.
      size_t n = std::min({left, size_t(o_.mp3.size()) - at, metaint > 0 ? untilMeta : left});
      out.append(o_.mp3.constData() + at, n);
      cursor_ += n;
      audioSent_ += n;
      left -= n;
      if (metaint > 0) untilMeta -= n;
    }
    if (!sendAll(fd, out.data(), out.size())) return;
  }
}
