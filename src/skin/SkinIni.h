#pragma once

#include <QColor>
#include <QRect>
#include <QString>
#include <memory>

#include "platform/IniFile.h"

// Reads a skin's "skin.ini": rectangles written left, top, height, width;
// bar rectangles with a fifth field where exactly "Vertical" picks the
// vertical slider; font names; font sizes and colours in decimal, 0x… or
// $… form. An absent rectangle parks its control at (−30, −30), 30 × 30.
class SkinIni {
 public:
  explicit SkinIni(const QString& path) : ini_(path) {}

  struct Bar {
    QRect rect;
    bool vertical = false;
  };

  // A present key must hold whole integer fields; otherwise *error says
  // which key is wrong and the result is the parked rectangle.
  QRect rect(const QString& section, const QString& key, QString* error) const;
  Bar bar(const QString& section, const QString& key, QString* error) const;
  QString fontName(const QString& section, const QString& key) const;
  int fontSize(const QString& section, const QString& key) const;
  // Colours are stored with red in the lowest byte.
  QColor colour(const QString& section, const QString& key) const;
  bool has(const QString& section, const QString& key) const { return ini_.valueExists(section, key); }

  static QRect parked() { return QRect(-30, -30, 30, 30); }
  // "12" → 12, "0x1F" / "$1F" → 31; nullopt when not an integer.
  static std::optional<long long> parseInteger(const QString& text);
  static QColor fromWindowsColour(long long value) {
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
  }

 private:
  IniFile ini_;
};
