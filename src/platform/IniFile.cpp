/*
 * Holds the file as its raw lines and parses them again for every question, so there is no second
 * copy of the settings to keep in step. A lookup finds the section's line first, then searches for
 * the key up to the next section line. A change edits the lines and goes through persist(), which
 * saves at once or, inside a batch, only notes that endBatch() must save. Line indexes hold only
 * until the next insertion or removal.
 */
#include "platform/IniFile.h"

#include <QFile>
#include <algorithm>
#include "platform/AtomicFile.h"

namespace {

bool sectionName(const QByteArray& line, QByteArray* name) {
  const QByteArray t = line.trimmed();
  // Text behind the first "]" is ignored: "[Player] x" names the section "Player".
  if (t.size() < 2 || t.front() != '[') return false;
  const int close = t.indexOf(']');
  if (close < 0) return false;
  *name = t.mid(1, close - 1).trimmed();
  return true;
}

bool keyOf(const QByteArray& line, QByteArray* key, QByteArray* value) {
  const int eq = line.indexOf('=');
  // The first "=" divides the line, so a value may hold more of them: "a = b=c" gives "a" and
  // "b=c". A line that starts with "=" has no key.
  if (eq <= 0) return false;
  *key = line.left(eq).trimmed();
  // A commented-out setting such as ";Volume=80" must not be found as a key.
  if (key->isEmpty() || key->front() == ';') return false;
  if (value) *value = line.mid(eq + 1).trimmed();
  return true;
}

// Text in UTF-16 without a byte-order mark: its first characters, plain
// ASCII as settings are, each have a NUL on the same side.
bool looksLikeUtf16(const QByteArray& all) {
  // Rounded down to whole pairs, at most 32 of them. "ab" as 61 00 62 00 has its NULs on the odd
  // side; under two pairs there is too little to judge by.
  const qsizetype n = std::min<qsizetype>(all.size(), 64) & ~qsizetype(1);
  if (n < 4) return false;
  bool evenNul = true, oddNul = true;
  for (qsizetype i = 0; i < n; i += 2) {
    evenNul = evenNul && all[i] == 0 && all[i + 1] != 0;
    oddNul = oddNul && all[i + 1] == 0 && all[i] != 0;
  }
  return evenNul || oddNul;
}

bool sameName(const QByteArray& a, const QByteArray& b) {
  return a.compare(b, Qt::CaseInsensitive) == 0;
}

}  // namespace

IniFile::IniFile(QString path) : path_(std::move(path)) { reload(); }

void IniFile::reload() {
  lines_.clear();
  unreadable_.clear();
  QFile f(path_);
  // A file that cannot be opened leaves no lines and no reason in unreadable_, just like a missing
  // one.
  if (!f.open(QIODevice::ReadOnly)) return;
  // Checked before reading, so a huge file is not brought into memory.
  if (f.size() > kMaxFileBytes) {
    unreadable_ = QStringLiteral("it is larger than %1 MB").arg(kMaxFileBytes / (1024 * 1024));
    return;
  }
  const QByteArray all = f.readAll();
  if (all.startsWith("\xff\xfe") || all.startsWith("\xfe\xff") || looksLikeUtf16(all)) {
    unreadable_ = QStringLiteral("it is written in UTF-16");
    return;
  }
  setContents(all);
  QByteArray name, key;
  const bool anything = std::any_of(lines_.begin(), lines_.end(), [&](const QByteArray& l) {
    return sectionName(l, &name) || keyOf(l, &key, nullptr);
  });
  // A single section or key is enough to accept the file. Text without either is kept as lines
  // too; only a NUL in it as well marks it as binary.
  if (!anything && !all.trimmed().isEmpty() && all.contains('\0')) {
    lines_.clear();
    unreadable_ = QStringLiteral("it is not a text file");
  }
}

bool IniFile::keepUnreadableAside() {
  if (unreadable_.isEmpty()) return true;
  const QString bad = path_ + ".bad";
  // QFile::rename does not replace an existing file, so the older one has to go first.
  QFile::remove(bad);
  if (!QFile::rename(path_, bad)) {
    lastError_ = QStringLiteral("%1 cannot be moved to %2").arg(path_, bad);
    return false;
  }
  return true;
}

void IniFile::setContents(const QByteArray& all) {
  lines_.clear();
  // Lines end at CR, LF or CRLF, as the profile functions accept all three.
  qsizetype start = 0;
  const qsizetype n = all.size();
  for (qsizetype i = 0; i < n; ++i) {
    const char c = all[i];
    if (c == '\r' || c == '\n') {
      lines_.push_back(all.mid(start, i - start));
      // CRLF counts as one break: "a\r\n\r\nb" gives "a", an empty line and "b".
      if (c == '\r' && i + 1 < n && all[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  // Only a last line without a break is left over; a closing break adds no empty line, so saving
  // and reading again does not make the file grow.
  if (start < n) lines_.push_back(all.mid(start));
}

int IniFile::findSection(const QByteArray& section) const {
  QByteArray name;
  for (size_t i = 0; i < lines_.size(); ++i)
    if (sectionName(lines_[i], &name) && sameName(name, section)) return int(i);
  // The search runs from the top, which is what lets the first of doubled sections win.
  return -1;
}

// One past the section's last line: the next section's line, or the number of lines for the last
// section.
int IniFile::sectionEnd(int s) const {
  QByteArray name;
  for (size_t i = size_t(s) + 1; i < lines_.size(); ++i)
    if (sectionName(lines_[i], &name)) return int(i);
  return int(lines_.size());
}

int IniFile::findKey(int s, const QByteArray& key) const {
  const int end = sectionEnd(s);
  QByteArray k;
  for (int i = s + 1; i < end; ++i)
    if (keyOf(lines_[size_t(i)], &k, nullptr) && sameName(k, key)) return i;
  return -1;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& def) const {
  const int s = findSection(section.toUtf8().trimmed());
  if (s < 0) return def;
  const int k = findKey(s, key.toUtf8().trimmed());
  if (k < 0) return def;
  QByteArray name, value;
  keyOf(lines_[size_t(k)], &name, &value);
  // A key that is there with nothing behind "=" gives an empty string, not def.
  return QString::fromUtf8(value);
}

int IniFile::readInteger(const QString& section, const QString& key, int def) const {
  bool ok = false;
  // The empty default fails to convert, so a missing key, an empty value, "80%" and a number too
  // large for int all end in def.
  const int v = readString(section, key, QString()).toInt(&ok, 10);
  return ok ? v : def;
}

bool IniFile::readBool(const QString& section, const QString& key, bool def) const {
  bool ok = false;
  // Read in 64 bits, so 4294967296 still counts as true instead of falling back to def.
  const qlonglong v = readString(section, key, QString()).toLongLong(&ok, 10);
  return ok ? v != 0 : def;
}

bool IniFile::valueExists(const QString& section, const QString& key) const {
  const int s = findSection(section.toUtf8().trimmed());
  return s >= 0 && findKey(s, key.toUtf8().trimmed()) >= 0;
}

bool IniFile::sectionExists(const QString& section) const {
  return findSection(section.toUtf8().trimmed()) >= 0;
}

QStringList IniFile::sections() const {
  QStringList out;
  QByteArray name;
  // Doubled sections are listed as often as they occur.
  for (const auto& l : lines_)
    if (sectionName(l, &name)) out << QString::fromUtf8(name);
  return out;
}

bool IniFile::writeString(const QString& section, const QString& key, const QString& value) {
  const QByteArray sec = section.toUtf8().trimmed();
  const QByteArray k = key.toUtf8().trimmed();
  // A value cannot hold a line break in this format; keep the first line so
  // a stray newline cannot inject keys into the file.
  QByteArray v = value.toUtf8();
  // "a\nb=1" is stored as "a".
  for (qsizetype i = 0; i < v.size(); ++i)
    if (v[i] == '\n' || v[i] == '\r') {
      v.truncate(i);
      break;
    }
  const QByteArray line = k + '=' + v;
  int s = findSection(sec);
  if (s < 0) {
    // A blank line sets the new section off, unless the file is empty or already ends in one.
    if (!lines_.empty() && !lines_.back().trimmed().isEmpty()) lines_.push_back(QByteArray());
    lines_.push_back('[' + sec + ']');
    lines_.push_back(line);
    return persist();
  }
  const int at = findKey(s, k);
  if (at >= 0) {
    lines_[size_t(at)] = line;
  } else {
    // Append after the section's last non-blank line, keeping blank
    // separators before the next section where they were.
    int end = sectionEnd(s);
    while (end - 1 > s && lines_[size_t(end - 1)].trimmed().isEmpty()) --end;
    lines_.insert(lines_.begin() + end, line);
  }
  return persist();
}

bool IniFile::writeInteger(const QString& section, const QString& key, int value) {
  return writeString(section, key, QString::number(value));
}

bool IniFile::writeBool(const QString& section, const QString& key, bool value) {
  return writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::deleteKey(const QString& section, const QString& key) {
  const int s = findSection(section.toUtf8().trimmed());
  // A key that is not there counts as deleted, and the file is not touched.
  if (s < 0) return true;
  const int k = findKey(s, key.toUtf8().trimmed());
  if (k < 0) return true;
  // If the key is doubled, the next one in the section is read from now on.
  lines_.erase(lines_.begin() + k);
  return persist();
}

bool IniFile::persist() {
  if (batching_) {
    pending_ = true;
    // Inside a batch this is no word about the disk; a failure shows only in endBatch().
    return true;
  }
  return save();
}

void IniFile::beginBatch() { batching_ = true; }

bool IniFile::endBatch() {
  batching_ = false;
  if (!pending_) return true;
  // Cleared before saving, so a failed save is not tried again by another endBatch(); the lines
  // stay in memory for the next write.
  pending_ = false;
  return save();
}

bool IniFile::save() const { return AtomicFile::write(path_, contents(), &lastError_); }

QByteArray IniFile::contents() const {
  QByteArray all;
  qsizetype total = 0;
  for (const auto& l : lines_) total += l.size() + 1;
  all.reserve(total);
  for (const auto& l : lines_) {
    all += l;
    // Each line ends in LF, whatever break it was read with.
    all += '\n';
  }
  return all;
}
