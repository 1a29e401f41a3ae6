// The settings file: any bytes read; a key written reads back, a key read
// before keeps its value, and the stored settings written at close read
// back as what was written, through the file's own text.
#include "FuzzSupport.h"
#include "app/StoredSettings.h"
#include "platform/IniFile.h"

namespace {

bool usableName(const QString& n) {
  const QString t = n.trimmed();
  if (t.isEmpty() || t.size() > 40) return false;
  for (const QChar c : t)
    if (c == '[' || c == ']' || c == '=' || c == ';' || c == '\r' || c == '\n' || c == QChar(0xFFFD)) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::app();
  const QByteArray all = fuzz::bytes(data, size);
  // The first line names a section, the second a key, the third a value;
  // the whole input is the file.
  const QList<QByteArray> head = all.left(256).split('\n');
  IniFile ini(QStringLiteral("/nonexistent/korvo-fuzz.ini"));
  ini.setContents(all);
  ini.beginBatch();  // nothing reaches a disk

  const StoredSettings stored = StoredSettings::read(ini);
  stored.writeClose(ini);
  const QByteArray once = ini.contents();
  StoredSettings::read(ini).writeClose(ini);
  if (ini.contents() != once) fuzz::fail("the stored settings did not read back as written");

  if (head.size() < 3) return 0;
  const QString section = QString::fromUtf8(head[0]), key = QString::fromUtf8(head[1]);
  const QString value = QString::fromUtf8(head[2]).trimmed();
  if (!usableName(section) || !usableName(key) || value.contains('\r')) return 0;
  const QString other = key.trimmed() + "x";
  const QString before = ini.readString(section, other, QStringLiteral("<none>"));
  ini.writeString(section, key, value);
  IniFile again(QStringLiteral("/nonexistent/korvo-fuzz.ini"));
  again.setContents(ini.contents());
  for (const IniFile* f : {&ini, &again}) {
    if (f->readString(section, key, QString()) != value) fuzz::fail("a written key did not read back:", key);
    if (f->readString(section, other, QStringLiteral("<none>")) != before) fuzz::fail("an unrelated key changed:", other);
  }
  return 0;
}
