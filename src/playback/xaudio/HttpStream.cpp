#include "playback/xaudio/HttpStream.h"

#include "playback/xaudio/CurlApi.h"

#include <curl/curl.h>
#include <pthread.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <deque>
#include <mutex>
#include <utility>

namespace {

constexpr size_t kMaxHeaderBytes = 64 * 1024;
constexpr size_t kMaxPlaylistBytes = 64 * 1024;
constexpr int kMaxLinks = 5;  // redirects within a request, and playlists followed
// A connection that played at least this long before it broke was a good
// one: it is called again at once.
constexpr auto kPlayedWell = std::chrono::seconds(1);
// The drops counted against a station's tries: a station that breaks off
// now and then plays on for ever, one that breaks off again and again
// within this time is given up on.
constexpr auto kDropWindow = std::chrono::seconds(60);

using Clock = std::chrono::steady_clock;

std::string lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string trimmed(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return s.substr(a, b - a);
}

bool isHttp(const std::string& s) {
  const std::string l = lower(s);
  return l.rfind("http://", 0) == 0 || l.rfind("https://", 0) == 0;
}

// The path of a URL ends in a playlist's extension (before any query).
bool looksLikePlaylist(const std::string& url) {
  std::string path = lower(url.substr(0, url.find_first_of("?#")));
  for (const char* ext : {".pls", ".m3u", ".m3u8"})
    if (path.size() > std::strlen(ext) && path.compare(path.size() - std::strlen(ext), std::string::npos, ext) == 0)
      return true;
  return false;
}

// A station's audio in another format than MPEG: what its type names, or
// "" for MPEG audio and for types that say nothing of the format. The
// decoder would find false frame headers in such bytes and play noise.
std::string otherAudioFormat(const std::string& type) {
  static const std::pair<const char*, const char*> kinds[] = {
      {"aac", "AAC"}, {"mp4", "MP4"}, {"m4a", "MP4"}, {"opus", "Opus"}, {"vorbis", "Ogg"},
      {"ogg", "Ogg"}, {"flac", "FLAC"}, {"webm", "WebM"}, {"wav", "WAV"}, {"x-ms-wma", "WMA"}};
  for (const auto& [part, name] : kinds)
    if (type.find(part) != std::string::npos) return name;
  return std::string();
}

bool isPlaylistType(const std::string& type) {
  return type == "audio/x-scpls" || type == "audio/scpls" || type == "audio/x-mpegurl" || type == "audio/mpegurl" ||
         type == "application/pls+xml" || type == "application/x-mpegurl" || type == "application/vnd.apple.mpegurl";
}

}  // namespace

std::string HttpStream::firstStreamIn(const std::string& body) {
  // Lines end at CR, LF or both (old Mac-made lists end them with CR
  // alone); a link with any other control character in it is no link.
  size_t start = 0;
  while (start <= body.size()) {
    size_t end = body.find_first_of("\r\n", start);
    if (end == std::string::npos) end = body.size();
    std::string line = trimmed(body.substr(start, end - start));
    start = end + 1;
    if (line.empty() || line[0] == '#' || line[0] == '[') continue;
    const size_t eq = line.find('=');
    if (lower(line).rfind("file", 0) == 0 && eq != std::string::npos) line = trimmed(line.substr(eq + 1));
    const bool control = std::any_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
    if (!control && isHttp(line)) return line;
  }
  return std::string();
}

namespace {

// code, with curl's own words about it (detail, possibly "").
QString curlWhy(CURLcode code, const char* detail) {
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
      return QStringLiteral("the server's name cannot be found");
    case CURLE_COULDNT_CONNECT:
      return QStringLiteral("the server cannot be reached");
    case CURLE_OPERATION_TIMEDOUT:
      return QStringLiteral("the server did not answer in time");
    case CURLE_TOO_MANY_REDIRECTS:
      return QStringLiteral("the server sends the player round in circles (more than %1 redirects)").arg(kMaxLinks);
    case CURLE_UNSUPPORTED_PROTOCOL:
      // curl says the same of an answer that is no HTTP at all.
      if (std::strstr(detail, "HTTP/0.9")) return QStringLiteral("the server's answer is not HTTP");
      return QStringLiteral("the link leads somewhere other than http or https");
    case CURLE_OUT_OF_MEMORY:
      // What curl says of a header line longer than it reads.
      return QStringLiteral("the server's answer has a header line too long to read");
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
      return QStringLiteral("the server's certificate is not trusted");
    default:
      if (*detail) return QString::fromUtf8(detail).left(200);
      if (const CurlApi* api = curlApi()) return QString::fromUtf8(api->curl_easy_strerror(code));
      return QStringLiteral("network error %1").arg(int(code));
  }
}

}  // namespace

HttpStream::HttpStream(const QString& url) : HttpStream(url, Options{}) {}

HttpStream::HttpStream(const QString& url, const Options& options) : url_(url.toStdString()), options_(options) {
  thread_ = std::thread([this] { run(); });
}

HttpStream::~HttpStream() {
  abort_ = true;
  roomOrAbort_.notify_all();
  thread_.join();
}

size_t HttpStream::take(char* out, size_t max) {
  std::lock_guard<std::mutex> lock(m_);
  const size_t n = std::min(max, buffer_.size() - bufferAt_);
  std::memcpy(out, buffer_.data() + bufferAt_, n);
  bufferAt_ += n;
  taken_ += n;
  if (bufferAt_ == buffer_.size()) {
    buffer_.clear();
    bufferAt_ = 0;
  } else if (bufferAt_ > options_.bufferBytes / 2) {
    buffer_.erase(0, bufferAt_);
    bufferAt_ = 0;
  }
  if (n > 0) roomOrAbort_.notify_all();
  return n;
}

std::vector<IcyDemuxer::Title> HttpStream::takeTitles() {
  std::lock_guard<std::mutex> lock(m_);
  std::vector<IcyDemuxer::Title> due;
  while (!titles_.empty() && titles_.front().audioOffset <= taken_) {
    due.push_back(std::move(titles_.front()));
    titles_.pop_front();
  }
  return due;
}

HttpStream::State HttpStream::state() const {
  std::lock_guard<std::mutex> lock(m_);
  return state_;
}

QString HttpStream::error() const {
  std::lock_guard<std::mutex> lock(m_);
  return error_;
}

QString HttpStream::stationName() const {
  std::lock_guard<std::mutex> lock(m_);
  return station_;
}

int HttpStream::stationKbps() const {
  std::lock_guard<std::mutex> lock(m_);
  return kbps_;
}

size_t HttpStream::bufferedBytes() const {
  std::lock_guard<std::mutex> lock(m_);
  return buffer_.size() - bufferAt_;
}

uint64_t HttpStream::takenBytes() const {
  std::lock_guard<std::mutex> lock(m_);
  return taken_;
}

void HttpStream::fail(const QString& why) {
  std::lock_guard<std::mutex> lock(m_);
  state_ = State::Failed;
  error_ = why;
}

bool HttpStream::sleepUnlessAborted(int ms) {
  std::unique_lock<std::mutex> lock(m_);
  roomOrAbort_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return abort_.load(); });
  return !abort_;
}

void HttpStream::run() {
  pthread_setname_np(pthread_self(), "korvo-http");
  std::string url = url_;
  int links = 0, tries = 0;
  bool streamed = false, endedCleanly = false;
  QString lastWhy;
  std::deque<Clock::time_point> drops;
  for (;;) {
    gotBody_ = false;
    const auto began = Clock::now();
    const Outcome o = transfer(url);
    if (o == Outcome::Aborted || abort_) return;
    streamed = streamed || gotBody_;
    if (gotBody_) {
      tries = 0;  // it played: a later drop starts counting afresh
      endedCleanly = o == Outcome::Dropped && response_.refusal.isEmpty();
    }
    switch (o) {
      case Outcome::Playlist: {
        const std::string next = firstStreamIn(response_.playlistBody);
        if (next.empty()) return fail(QStringLiteral("the playlist at the link names no http or https stream"));
        if (++links > kMaxLinks) return fail(QStringLiteral("the links lead from playlist to playlist without end"));
        url = next;
        continue;
      }
      case Outcome::Done: {
        std::lock_guard<std::mutex> lock(m_);
        state_ = State::Ended;
        return;
      }
      case Outcome::Fatal:
        if (!streamed) return fail(response_.refusal);
        lastWhy = response_.refusal;
        break;
      case Outcome::Dropped:
        lastWhy = response_.refusal;
        break;
      case Outcome::Aborted:
        return;
    }
    // A drop: the station is called again, each time after a longer wait.
    // Only a connection that played counts as breaking off; one that could
    // not be made counts against the tries.
    const auto now = Clock::now();
    if (gotBody_) drops.push_back(now);
    while (!drops.empty() && now - drops.front() > kDropWindow) drops.pop_front();
    if (streamed && int(drops.size()) > options_.reconnects)
      return fail(QStringLiteral("the station keeps breaking off (%1 times in a minute; last: %2)")
                      .arg(drops.size())
                      .arg(lastWhy.isEmpty() ? QStringLiteral("it hung up") : lastWhy));
    if (tries >= options_.reconnects) {
      // A station that hung up and cannot be called again has gone away:
      // the listener is told so, as of any other refusal, rather than the
      // music just stopping.
      if (endedCleanly)
        return fail("the station went off the air (" + (lastWhy.isEmpty() ? QStringLiteral("it hung up") : lastWhy) +
                    ")");
      return fail("the stream broke off and could not be opened again (" + lastWhy + ")");
    }
    {
      std::lock_guard<std::mutex> lock(m_);
      state_ = State::Reconnecting;
    }
    // The listener still hears the cushion: a station that played well is
    // called again at once, while that lasts, so the sound goes on; a
    // station that keeps failing is left a longer wait at each try.
    const bool playedWell = gotBody_ && Clock::now() - began >= kPlayedWell;
    if (!playedWell && !sleepUnlessAborted(options_.firstBackoffMs << std::min(tries, 10))) return;
    ++tries;
  }
}

HttpStream::Outcome HttpStream::transfer(const std::string& url) {
  response_ = Response{};
  current_ = url;
  QString why;
  const CurlApi* api = curlApi(&why);
  if (!api) {
    response_.refusal = QStringLiteral("the network library cannot be loaded: %1").arg(why);
    return Outcome::Fatal;
  }
  // Through local names: curl's headers make the two variadic calls macros.
  const auto setopt = api->curl_easy_setopt;
  const auto getinfo = api->curl_easy_getinfo;
  std::unique_ptr<CURL, void (*)(CURL*)> curl(api->curl_easy_init(), api->curl_easy_cleanup);
  if (!curl) {
    response_.refusal = QStringLiteral("the network library cannot start");
    return Outcome::Fatal;
  }
  curl_slist* headers = api->curl_slist_append(nullptr, "Icy-MetaData: 1");
  // SHOUTcast 1 servers answer "ICY 200 OK" (or "ICY 401 Service
  // Unavailable" when full), which curl takes for HTTP/0.9 and refuses
  // unless told it is a status line. curl counts every such line as 200;
  // the header callback reads the real code.
  curl_slist* icyStatus = api->curl_slist_append(nullptr, "ICY");
  CURL* c = curl.get();
  setopt(c, CURLOPT_URL, url.c_str());
  // Only web links: a redirect or a playlist must never lead to a file on
  // this machine or another protocol.
  setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  setopt(c, CURLOPT_MAXREDIRS, long(kMaxLinks));
  setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(options_.connectTimeoutMs));
  setopt(c, CURLOPT_USERAGENT, kUserAgent);
  setopt(c, CURLOPT_HTTPHEADER, headers);
  // Asked for as it is; a server that compresses it all the same is
  // decoded by curl, so the decoder never sees compressed bytes.
  setopt(c, CURLOPT_ACCEPT_ENCODING, "identity");
  char detail[CURL_ERROR_SIZE] = {};
  setopt(c, CURLOPT_ERRORBUFFER, detail);
  setopt(c, CURLOPT_HTTP200ALIASES, icyStatus);
  setopt(c, CURLOPT_NOSIGNAL, 1L);
  setopt(c, CURLOPT_HEADERFUNCTION, &HttpStream::onHeader);
  setopt(c, CURLOPT_HEADERDATA, this);
  setopt(c, CURLOPT_WRITEFUNCTION, &HttpStream::onBody);
  setopt(c, CURLOPT_WRITEDATA, this);
  setopt(c, CURLOPT_NOPROGRESS, 0L);
  setopt(c, CURLOPT_XFERINFOFUNCTION, &HttpStream::onProgress);
  setopt(c, CURLOPT_XFERINFODATA, this);
  lastByte_ = asked_ = Clock::now();
  const CURLcode code = api->curl_easy_perform(c);
  api->curl_slist_free_all(headers);
  api->curl_slist_free_all(icyStatus);
  if (abort_) return Outcome::Aborted;
  if (!response_.refusal.isEmpty()) return gotBody_ ? Outcome::Dropped : Outcome::Fatal;
  if (code == CURLE_OK && !response_.checked) {
    // An answer with no body at all (a bare 404). The status line's own
    // code, when it had one, outranks curl's: an ICY line is 200 to curl.
    if (response_.status == 0) getinfo(c, CURLINFO_RESPONSE_CODE, &response_.status);
    if (!checkResponse()) return Outcome::Fatal;
  }
  if (response_.playlist) return code == CURLE_OK ? Outcome::Playlist : Outcome::Fatal;
  if (code == CURLE_OK) {
    curl_off_t length = -1;
    getinfo(c, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    // A file served whole has ended; a station that hangs up is called again.
    return length >= 0 ? Outcome::Done : Outcome::Dropped;
  }
  response_.refusal = curlWhy(code, detail);
  return gotBody_ ? Outcome::Dropped : Outcome::Fatal;
}

size_t HttpStream::onHeader(char* data, size_t size, size_t n, void* self) noexcept {
  try {
    return static_cast<HttpStream*>(self)->header(data, size * n);
  } catch (...) {
    return 0;
  }
}

size_t HttpStream::onBody(char* data, size_t size, size_t n, void* self) noexcept {
  try {
    return static_cast<HttpStream*>(self)->body(data, size * n);
  } catch (...) {
    return 0;
  }
}

int HttpStream::onProgress(void* self, long long, long long, long long, long long) noexcept {
  auto* s = static_cast<HttpStream*>(self);
  if (s->abort_) return 1;
  const auto limit = std::chrono::milliseconds(s->options_.stallTimeoutMs);
  const auto now = Clock::now();
  // The answer's header as a whole, not only each line, has that long: a
  // server that sends it a byte at a time would hold the player for ever.
  if (!s->response_.checked && now - s->asked_ > limit) {
    s->response_.refusal = QStringLiteral("the server did not finish its answer within %1 s").arg(limit.count() / 1000);
    return 1;
  }
  if (now - s->lastByte_ > limit) {
    s->response_.refusal = QStringLiteral("the server sent nothing for %1 s").arg(limit.count() / 1000);
    return 1;
  }
  return 0;
}

size_t HttpStream::header(const char* data, size_t n) {
  lastByte_ = Clock::now();
  response_.headerBytes += n;
  if (response_.headerBytes > kMaxHeaderBytes) {
    response_.refusal = QStringLiteral("the server's answer never ends its header");
    return 0;
  }
  const std::string line = trimmed(std::string(data, n));
  const std::string l = lower(line);
  if (l.rfind("http/", 0) == 0 || l.rfind("icy ", 0) == 0) {
    // A new answer (after a redirect): forget the last one's fields.
    const size_t headerBytes = response_.headerBytes;
    response_ = Response{};
    response_.headerBytes = headerBytes;
    const size_t sp = line.find(' ');
    if (sp != std::string::npos) {
      response_.status = std::strtol(line.c_str() + sp + 1, nullptr, 10);
      const size_t sp2 = line.find(' ', sp + 1);
      if (sp2 != std::string::npos) response_.reason = line.substr(sp2 + 1);
    }
    return n;
  }
  const size_t colon = line.find(':');
  if (colon == std::string::npos) return n;
  const std::string name = lower(trimmed(line.substr(0, colon)));
  const std::string value = trimmed(line.substr(colon + 1));
  if (name == "content-type") {
    response_.contentType = lower(trimmed(value.substr(0, value.find(';'))));
  } else if (name == "icy-metaint") {
    const long v = std::strtol(value.c_str(), nullptr, 10);
    response_.metaint = v > 0 && v <= 1024 * 1024 ? size_t(v) : 0;
  } else if (name == "icy-name") {
    std::lock_guard<std::mutex> lock(m_);
    station_ = IcyDemuxer::readable(value).left(200);
  } else if (name == "icy-br") {
    std::lock_guard<std::mutex> lock(m_);
    kbps_ = int(std::clamp(std::strtol(value.c_str(), nullptr, 10), 0L, 10000L));
  }
  return n;
}

bool HttpStream::checkResponse() {
  response_.checked = true;
  if (response_.status < 200 || response_.status > 299) {
    response_.refusal = QStringLiteral("the server answered %1").arg(response_.status);
    if (!response_.reason.empty()) response_.refusal += " " + QString::fromUtf8(response_.reason.c_str()).left(80);
    return false;
  }
  const std::string& type = response_.contentType;
  if (isPlaylistType(type) || looksLikePlaylist(current_)) {
    response_.playlist = true;
    return true;
  }
  if (type.rfind("text/", 0) == 0 || type.find("html") != std::string::npos || type.find("json") != std::string::npos ||
      type.find("xml") != std::string::npos) {
    response_.refusal = "the server sent a web page, not audio (" + QString::fromUtf8(type.c_str()).left(80) + ")";
    return false;
  }
  if (const std::string format = otherAudioFormat(type); !format.empty()) {
    response_.refusal = QStringLiteral("the station sends %1, not MPEG audio (%2)")
                            .arg(QString::fromStdString(format), QString::fromUtf8(type.c_str()).left(80));
    return false;
  }
  demux_ = IcyDemuxer(response_.metaint);
  connectionBase_ = audioBase_;
  std::lock_guard<std::mutex> lock(m_);
  state_ = State::Streaming;
  return true;
}

size_t HttpStream::body(const char* data, size_t n) {
  lastByte_ = Clock::now();
  if (!response_.checked && !checkResponse()) return 0;
  if (response_.playlist) {
    if (response_.playlistBody.size() + n > kMaxPlaylistBytes) {
      response_.refusal = QStringLiteral("the playlist at the link is far too large");
      return 0;
    }
    response_.playlistBody.append(data, n);
    return n;
  }
  std::string audio;
  std::vector<IcyDemuxer::Title> titles;
  demux_.feed(data, n, audio, titles);
  gotBody_ = true;
  std::unique_lock<std::mutex> lock(m_);
  for (IcyDemuxer::Title& t : titles) {
    t.audioOffset += connectionBase_;
    titles_.push_back(std::move(t));
    if (titles_.size() > 16) titles_.pop_front();
  }
  // Full: wait for the decoder (this thread has nothing else to do); the
  // stall clock starts again when the bytes are taken.
  roomOrAbort_.wait(lock, [&] { return abort_ || buffer_.size() - bufferAt_ + audio.size() <= options_.bufferBytes; });
  if (abort_) return 0;
  buffer_.append(audio);
  audioBase_ += audio.size();
  lastByte_ = Clock::now();
  return n;
}
