#include "platform/FileNames.h"

#include <dirent.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <algorithm>

namespace {

// The length of the valid UTF-8 sequence at p (n bytes left), 0 if none.
int validSequence(const unsigned char* p, qsizetype n, char32_t* cp) {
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
    return 0;
  }
  if (n < len) return 0;
  for (int i = 1; i < len; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0;
    *cp = (*cp << 6) | (p[i] & 0x3F);
  }
  if (*cp < min || *cp > 0x10FFFF || (*cp >= 0xD800 && *cp <= 0xDFFF)) return 0;
  return len;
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
    if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(name[i + 1].unicode())) {
      cp = QChar::surrogateToUcs4(u, name[++i].unicode());
    } else if (u >= 0xDC80 && u <= 0xDCFF) {
      out += char(u - 0xDC00);  // an escaped byte
      continue;
    } else if (QChar::isSurrogate(u)) {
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
  return !path.isEmpty() && ::stat(encode(path).constData(), &st) == 0;
}

bool isFile(const QString& path) {
  struct stat st {};
  return !path.isEmpty() && ::stat(encode(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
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
  return QDir::cleanPath(cwd + '/' + path);
}

}  // namespace FileNames
