#include "skin/SkinIni.h"

#include <QStringList>

std::optional<long long> SkinIni::parseInteger(const QString& text) {
  const QString t = text.trimmed();
  bool ok = false;
  long long v = 0;
  if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
    v = t.mid(2).toLongLong(&ok, 16);
  else if (t.startsWith('$'))
    v = t.mid(1).toLongLong(&ok, 16);
  else
    v = t.toLongLong(&ok, 10);
  if (!ok) return std::nullopt;
  return v;
}

namespace {

// Splits "l, t, h, w[, …]" and converts the first four fields.
bool fourFields(const QString& value, QRect* out, QStringList* fields) {
  *fields = value.split(',');
  if (fields->size() < 4) return false;
  // No window is placed farther than this: larger numbers (INT_MAX, say)
  // would only overflow the arithmetic that places the control.
  constexpr int kPlaceLimit = 16384;
  // Nor is a control larger than a screen shows: each is drawn into
  // pictures of its size, a gigabyte apiece at the place limit.
  constexpr int kSizeLimit = 4096;
  int v[4];
  for (int i = 0; i < 4; ++i) {
    bool ok = false;
    v[i] = (*fields)[i].trimmed().toInt(&ok, 10);
    if (!ok || v[i] < (i < 2 ? -kPlaceLimit : 0) || v[i] > (i < 2 ? kPlaceLimit : kSizeLimit)) return false;
  }
  *out = QRect(v[0], v[1], v[3], v[2]);  // the file gives the height before the width
  return true;
}

QString badValue(const QString& section, const QString& key, const QString& value) {
  return QStringLiteral("skin.ini: [%1] %2=%3 is not a rectangle (left, top, height, width)").arg(section, key, value);
}

}  // namespace

QRect SkinIni::rect(const QString& section, const QString& key, QString* error) const {
  if (!ini_.valueExists(section, key)) return parked();
  const QString value = ini_.readString(section, key, QString());
  QRect r;
  QStringList fields;
  if (!fourFields(value, &r, &fields)) {
    if (error) *error = badValue(section, key, value);
    return parked();
  }
  return r;
}

SkinIni::Bar SkinIni::bar(const QString& section, const QString& key, QString* error) const {
  Bar b;
  if (!ini_.valueExists(section, key)) {
    b.rect = parked();
    return b;
  }
  const QString value = ini_.readString(section, key, QString());
  QStringList fields;
  if (!fourFields(value, &b.rect, &fields) || fields.size() < 5) {
    if (error) *error = badValue(section, key, value);
    b.rect = parked();
    return b;
  }
  b.vertical = fields[4].trimmed() == QLatin1String("Vertical");
  return b;
}

QString SkinIni::fontName(const QString& section, const QString& key) const {
  return ini_.readString(section, key, QStringLiteral("Small Fonts"));
}

int SkinIni::fontSize(const QString& section, const QString& key) const {
  const auto v = parseInteger(ini_.readString(section, key, QStringLiteral("8")));
  return v && *v > 0 && *v < 200 ? int(*v) : 8;
}

QColor SkinIni::colour(const QString& section, const QString& key) const {
  const auto v = parseInteger(ini_.readString(section, key, QStringLiteral("0")));
  return fromWindowsColour(v.value_or(0));
}
