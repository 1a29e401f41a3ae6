/*
 * Carries file names between the system's bytes and QString without loss, and does the file work
 * that depends on such names. decode() and encode() are the pair the rest stands on: a path is
 * encoded just before it goes to a system call, and names that come back from a folder or from
 * getcwd are decoded at once. No state is kept between calls.
 */
#include "platform/FileNames.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cerrno>

namespace {

// The length of the valid UTF-8 sequence at p (n bytes left), 0 if none.
int validSequence(const unsigned char* p, qsizetype n, char32_t* cp) {
  // The caller must have at least one byte left; the length is checked only after this read.
  const unsigned char b = p[0];
  int len;
  char32_t min;
  if (b < 0x80) {
    *cp = b;
    return 1;
  } else if ((b & 0xE0) == 0xC0) {
    len = 2, min = 0x80, *cp = b & 0x1F;
  } else if ((b & 0xF0) == 0xE0) {
    len = 3, min = 0x800, *cp = b & 0x0F;
  } else if ((b & 0xF8) == 0xF0) {
    len = 4, min = 0x10000, *cp = b & 0x07;
  } else {
    // 0x80 to 0xBF only continue a sequence, and 0xF8 to 0xFF never occur in UTF-8.
    return 0;
  }
  if (n < len) return 0;
  for (int i = 1; i < len; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0;
    *cp = (*cp << 6) | (p[i] & 0x3F);
  }
  // Overlong forms fall below min: C0 AF gives 0x2F, under 0x80, so it does not turn into a "/".
  // Encoded surrogates are refused because they would look like escapes: ED B2 80 gives U+DC80,
  // which encode() would write as the single byte 80.
  if (*cp < min || *cp > 0x10FFFF || (*cp >= 0xD800 && *cp <= 0xDFFF)) return 0;
  return len;
}

// The rest of in written to out; false on a read or write error.
bool copyRest(int in, int out) {
  // The kernel copies without bringing the bytes here where it can.
  for (;;) {
    // With null offsets both descriptors' own positions move on, so the next round, or the read
    // loop below, continues where this one stopped.
    const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, size_t(1) << 30, 0);
    if (n == 0) return true;
    if (n > 0) continue;
    if (errno == EINTR) continue;
    // These errors say the call cannot work between these two files, not that the data failed, so
    // plain reading and writing takes over.
    if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return false;
    break;
  }
  char buf[1 << 16];
  for (;;) {
    const ssize_t n = ::read(in, buf, sizeof buf);
    if (n == 0) return true;
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // write may take less than it was given; what is left of the block goes out before the next
    // read.
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = ::write(out, buf + done, size_t(n - done));
      if (w < 0 && errno != EINTR) return false;
      if (w > 0) done += w;
    }
  }
}

}  // namespace

namespace FileNames {

QString decode(const QByteArray& bytes) {
  QString out;
  out.reserve(bytes.size());
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
  const qsizetype n = bytes.size();
  for (qsizetype i = 0; i < n;) {
    char32_t cp = 0;
    const int len = validSequence(p + i, n - i, &cp);
    if (len == 0) {
      // ASCII is always valid, so only bytes from 0x80 up arrive here: a lone E9 becomes U+DCE9.
      // Just one byte is passed over, so a valid character right behind it is still read.
      out += QChar(char16_t(0xDC00 + p[i]));
      ++i;
      continue;
    }
    if (cp >= 0x10000) {
      out += QChar(QChar::highSurrogate(cp));
      out += QChar(QChar::lowSurrogate(cp));
    } else {
      out += QChar(char16_t(cp));
    }
    i += len;
  }
  return out;
}

QByteArray encode(const QString& name) {
  QByteArray out;
  out.reserve(name.size());
  const qsizetype n = name.size();
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t u = name[i].unicode();
    char32_t cp = u;
    // Pairs are tried before escapes, since the low half of a real character may itself lie in
    // U+DC80 to U+DCFF.
    if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(name[i + 1].unicode())) {
      cp = QChar::surrogateToUcs4(u, name[++i].unicode());
    } else if (u >= 0xDC80 && u <= 0xDCFF) {
      out += char(u - 0xDC00);  // an escaped byte
      continue;
    } else if (QChar::isSurrogate(u)) {
      // Other lone surrogates have no UTF-8 form and stand for no byte, so they become the
      // replacement character.
      cp = 0xFFFD;
    }
    if (cp < 0x80) {
      out += char(cp);
    } else if (cp < 0x800) {
      out += char(0xC0 | (cp >> 6));
      out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += char(0xE0 | (cp >> 12));
      out += char(0x80 | ((cp >> 6) & 0x3F));
      out += char(0x80 | (cp & 0x3F));
    } else {
      out += char(0xF0 | (cp >> 18));
      out += char(0x80 | ((cp >> 12) & 0x3F));
      out += char(0x80 | ((cp >> 6) & 0x3F));
      out += char(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

bool exists(const QString& path) {
  struct stat st {};
  // stat follows links, so a link whose target is gone counts as absent.
  return !path.isEmpty() && ::stat(encode(path).constData(), &st) == 0;
}

bool isFile(const QString& path) {
  struct stat st {};
  return !path.isEmpty() && ::stat(encode(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

bool copyNew(const QString& from, const QString& to) {
  // An unnamed file in the target's folder, given its name once it is
  // whole: a reader never finds half a file, and linking refuses a name
  // that is taken. (Qt's copy does the same with more set-up, which came
  // to a good part of a first start.)
  const int in = ::open(encode(from).constData(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  struct stat st {};
  if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(in);
    return false;
  }
  const qsizetype slash = to.lastIndexOf('/');
  // "/a/b.mp3" gives "/a", "/b.mp3" gives "/" and "b.mp3" gives ".". The unnamed file has to be on
  // the target's file system, or it could not be linked there.
  const QByteArray folder = slash > 0 ? encode(to.left(slash)) : QByteArray(slash == 0 ? "/" : ".");
  const int out = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, st.st_mode & 0777);
  if (out < 0) {
    // Saved first, because close may change errno.
    const int why = errno;
    ::close(in);
    // A file system (or kernel) without unnamed files: Qt's way.
    return (why == EOPNOTSUPP || why == EISDIR) && QFile::copy(from, to);
  }
  bool ok = copyRest(in, out);
  ::close(in);
  const QByteArray self = "/proc/self/fd/" + QByteArray::number(out);
  // Following the /proc link names the open file itself. If this or the copying failed, closing
  // the descriptor drops the unnamed file, and nothing is left to remove.
  ok = ok && ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, encode(to).constData(), AT_SYMLINK_FOLLOW) == 0;
  ::close(out);
  return ok;
}

QStringList filesIn(const QString& folder) {
  QStringList names;
  const QByteArray dir = encode(folder);
  DIR* d = ::opendir(dir.constData());
  if (!d) return names;
  while (const dirent* e = ::readdir(d)) {
    const QByteArray name(e->d_name);
    if (name.startsWith('.')) continue;
    bool regular = e->d_type == DT_REG;
    // Some file systems do not tell the type, and a link counts by what it points to.
    if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) {
      struct stat st {};
      regular = ::stat((dir + '/' + name).constData(), &st) == 0 && S_ISREG(st.st_mode);
    }
    if (regular) names << decode(name);
  }
  ::closedir(d);
  std::sort(names.begin(), names.end(),
            [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  return names;
}

QString absolute(const QString& path) {
  if (path.startsWith('/')) return QDir::cleanPath(path);
  char buf[PATH_MAX];
  const QString cwd = ::getcwd(buf, sizeof buf) ? decode(buf) : QDir::currentPath();
  // cleanPath works on the text alone: "/a/../b" becomes "/b" even where a is a link to some other
  // place.
  return QDir::cleanPath(cwd + '/' + path);
}

}  // namespace FileNames
