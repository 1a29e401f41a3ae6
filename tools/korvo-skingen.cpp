// korvo-skingen SOURCE_DIR OUTPUT_DIR: paints every picture of a skin from
// its skin.ini (where the controls are) and paint.ini (palette and window
// sizes), so that a skin is changed by editing text, not by repainting
// forty bitmaps. Writes the pictures and a copy of skin.ini to OUTPUT_DIR.
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>
#include <functional>

#include "PixelFont.h"
#include "platform/IniFile.h"
#include "skin/SkinIni.h"

namespace {

// Marks what is cut away around a window body. Both reserved colours carry full alpha, as
// QColor::rgb() does, so safe() can compare them directly.
constexpr QRgb kFuchsia = 0xFFFF00FF;
// Marks what is transparent around a slider's thumb.
constexpr QRgb kOlive = 0xFF808000;

// Skin fills this by position, so the order here and the order of its list of colours must stay
// the same.
struct Palette {
  QColor face, faceDark, edge, shadow, lcd, lcdEdge, lcdText, lcdDim, button, buttonDark, glyph, accent, label;
};

struct Skin {
  QString src, out;
  IniFile paint;
  SkinIni ini;
  Palette pal;
  Skin(const QString& s, const QString& o) : src(s), out(o), paint(s + "/paint.ini"), ini(s + "/skin.ini") {
    // A colour that paint.ini does not name falls back to the one given here, so the file need
    // hold just those that differ.
    const auto c = [&](const char* k, const char* d) { return QColor(paint.readString("Palette", k, d)); };
    pal = {c("Face", "#2c3038"),     c("FaceDark", "#1c1f25"), c("Edge", "#4a505c"),    c("Shadow", "#111317"),
           c("Lcd", "#0a140f"),      c("LcdEdge", "#1f3327"),  c("LcdText", "#5cff9a"), c("LcdDim", "#1f4a32"),
           c("Button", "#3a3f49"),   c("ButtonDark", "#262a31"), c("Glyph", "#d8dee8"), c("Accent", "#5cff9a"),
           c("Label", "#8a93a3")};
  }
  // Sizes are written as "275x116". value() gives an empty string for a missing part, which turns
  // into 0 instead of reading past the list.
  QSize size(const QString& key) const {
    const QStringList wh = paint.readString("Sizes", key, "275x116").split('x');
    return QSize(wh.value(0).toInt(), wh.value(1).toInt());
  }
  bool has(const QString& section, const QString& key) const { return ini.has(section, key); }
  QRect rect(const QString& section, const QString& key) const { return ini.rect(section, key, nullptr); }
};

// The size is in pixels, not points, so the pictures do not depend on the screen's resolution.
// Without antialiasing the letters keep exactly the colour they are given.
QFont labelFont(int px, bool bold = true) {
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setPixelSize(px);
  f.setBold(bold);
  f.setStyleStrategy(QFont::NoAntialias);
  return f;
}

// Colours one step off the two reserved ones never appear by accident.
QColor safe(QColor c) {
  // One percent darker is enough: fuchsia's 255 becomes about 252, which no longer matches and
  // looks the same.
  if (c.rgb() == kFuchsia || c.rgb() == kOlive) c = c.darker(101);
  return c;
}

// The window body: a vertical gradient with a light top edge, cut to a
// rounded outline (the cut-away pixels are fuchsia).
QImage body(QSize s, const Palette& p, int radius) {
  // Starts wholly fuchsia and paints the outline over it, so what stays outside the rounded
  // corners is already marked as cut away.
  QImage img(s, QImage::Format_RGB32);
  img.fill(kFuchsia);
  QPainter g(&img);
  QPainterPath outline;
  outline.addRoundedRect(QRectF(0, 0, s.width(), s.height()), radius, radius);
  QLinearGradient grad(0, 0, 0, s.height());
  grad.setColorAt(0, safe(p.face.lighter(112)));
  grad.setColorAt(0.5, safe(p.face));
  grad.setColorAt(1, safe(p.faceDark));
  // Fill without antialiasing so the outline is exact pixels: fuchsia or face.
  g.fillPath(outline, grad);
  g.setPen(safe(p.edge));
  g.drawPath(outline);
  return img;
}

// A sunken display: fill, frame, then a dark line over the frame's top edge, which is why it comes
// last. drawRect covers one pixel more than the width and height it gets, so the rectangle is made
// one smaller to keep the frame inside r.
void lcd(QPainter& g, QRect r, const Palette& p) {
  g.fillRect(r, safe(p.lcd));
  g.setPen(safe(p.lcdEdge));
  g.drawRect(r.adjusted(0, 0, -1, -1));
  g.setPen(safe(p.shadow));
  g.drawLine(r.topLeft(), r.topRight());
}

// Labels (8 pixels and less) in the skins' pixel font; titles in an
// outline font.
void text(QPainter& g, QRect r, const QString& s, QColor c, int px, bool bold = true, int flags = Qt::AlignCenter) {
  // The pixel font has a single size and weight, so 6, 7 and 8 look alike here and bold has no
  // effect.
  if (px <= 8) return PixelFont::draw(g, r, s, safe(c), flags);
  g.setFont(labelFont(px, bold));
  g.setPen(safe(c));
  g.drawText(r, flags, s);
}

// Transport and window glyphs, drawn as shapes so they stay crisp.
void glyph(QPainter& g, QRect r, const QString& key, QColor c) {
  // Branches below change the pen and the brush, and button() goes on with the same painter, so
  // its state is put back at the end. A key that matches no branch draws nothing.
  g.save();
  g.setPen(Qt::NoPen);
  g.setBrush(safe(c));
  const QPoint m = r.center();
  // The shapes' height follows the shorter side: a 20 × 16 button gives 16 / 2 - 1 = 7. It never
  // falls below 4, so a tiny button still shows a recognisable shape.
  const int h = std::max(4, std::min(r.height(), r.width()) / 2 - 1);
  // x is the upright side and the tip lies h / 2 + 2 pixels from it. With h = 7 the side runs from
  // 4 above the centre to 4 below, and the tip is 5 away.
  const auto tri = [&](int x, int dir) {  // dir 1: pointing right
    QPolygon t;
    t << QPoint(x, m.y() - h / 2 - 1) << QPoint(x, m.y() + h / 2 + 1) << QPoint(x + dir * (h / 2 + 2), m.y());
    g.drawPolygon(t);
  };
  if (key == "btnPlay") {
    tri(m.x() - h / 3 - 1, 1);
  } else if (key == "btnPause") {
    g.drawRect(m.x() - 3, m.y() - h / 2, 2, h);
    g.drawRect(m.x() + 1, m.y() - h / 2, 2, h);
  } else if (key == "btnStop") {
    g.drawRect(m.x() - h / 2, m.y() - h / 2, h, h);
  } else if (key == "btnNext") {
    tri(m.x() - h / 2 - 1, 1);
    tri(m.x() - 1, 1);
    g.drawRect(m.x() + h / 2 + 1, m.y() - h / 2 - 1, 1, h + 3);
  } else if (key == "btnPrev") {
    tri(m.x() + h / 2 + 1, -1);
    tri(m.x() + 1, -1);
    g.drawRect(m.x() - h / 2 - 2, m.y() - h / 2 - 1, 1, h + 3);
  } else if (key == "btnOpen") {
    QPolygon t;
    t << QPoint(m.x() - h / 2 - 1, m.y()) << QPoint(m.x() + h / 2 + 1, m.y()) << QPoint(m.x(), m.y() - h / 2 - 1);
    g.drawPolygon(t);
    g.drawRect(m.x() - h / 2 - 1, m.y() + 2, h + 3, 2);
  } else if (key == "btnClose") {
    g.setPen(QPen(safe(c), 1.4));
    g.drawLine(m.x() - 2, m.y() - 2, m.x() + 2, m.y() + 2);
    g.drawLine(m.x() - 2, m.y() + 2, m.x() + 2, m.y() - 2);
  } else if (key == "btnMinimize") {
    g.drawRect(m.x() - 3, m.y() + 1, 6, 2);
  } else if (key == "btnShrink") {
    // Without the brush the rectangle is an outline, which tells it from the solid bar of
    // btnMinimize.
    g.setBrush(Qt::NoBrush);
    g.setPen(safe(c));
    g.drawRect(m.x() - 3, m.y() - 1, 6, 3);
  } else if (key == "btnCorner") {
    // A filled square in one corner of an outlined one. The square is drawn first, while the brush
    // is still set.
    g.drawRect(m.x() - 3, m.y() - 3, 3, 3);
    g.setBrush(Qt::NoBrush);
    g.setPen(safe(c));
    g.drawRect(m.x() - 3, m.y() - 3, 6, 6);
  } else if (key == "btnFile") {
    // Three bars, at 2 above the centre, on it and 2 below.
    for (int i = -2; i <= 2; i += 2) g.drawRect(m.x() - 3, m.y() + i, 7, 1);
  }
  g.restore();
}

// Buttons that carry a word instead of a shape. button() looks here first and leaves the other
// keys to glyph(). btnClose is in both: it gets its word just where the caller asks for it, and a
// cross elsewhere.
const QHash<QString, QString>& buttonLabels() {
  static const QHash<QString, QString> labels = {
      {"btnMain", "MAIN"}, {"btnEQ", "EQ"},      {"btnID3", "TAG"},    {"btnPrefs", "PREFS"}, {"btnPlaylist", "LIST"},
      {"Reset", "RESET"},  {"Save", "SAVE"},     {"Remove", "DEL"},    {"About_The_Artist", "ARTIST"},
      {"btnAdd", "ADD"},   {"btnDelete", "DEL"}, {"btnLoad", "LOAD"},  {"btnSave", "SAVE"},   {"btnClose", "CLOSE"},
  };
  return labels;
}

// Pressing turns the relief over: the gradient runs from dark to light, the light and dark edges
// change sides, the content moves one pixel right and down, and it takes the accent colour. The
// rectangle itself stays the same, so the normal and pressed pictures match in place.
void button(QPainter& g, QRect r, const QString& key, const Palette& p, bool pressed, bool textClose) {
  QLinearGradient grad(r.topLeft(), r.bottomLeft());
  grad.setColorAt(0, safe(pressed ? p.buttonDark : p.button.lighter(115)));
  grad.setColorAt(1, safe(pressed ? p.button : p.buttonDark));
  g.fillRect(r, grad);
  g.setPen(safe(pressed ? p.shadow : p.edge));
  g.drawLine(r.topLeft(), r.topRight());
  g.drawLine(r.topLeft(), r.bottomLeft());
  g.setPen(safe(pressed ? p.edge : p.shadow));
  g.drawLine(r.bottomLeft(), r.bottomRight());
  g.drawLine(r.topRight(), r.bottomRight());
  const QRect inner = r.translated(pressed ? 1 : 0, pressed ? 1 : 0);
  const QColor ink = pressed ? p.accent : p.glyph;
  if (buttonLabels().contains(key) && (key != "btnClose" || textClose))
    text(g, inner, buttonLabels()[key], ink, r.height() >= 14 ? 8 : 7);
  else
    glyph(g, inner, key, ink);
}

// A toggle image: an LED and its caption; the pressed picture lights it.
void toggle(QPainter& g, QRect r, const QString& caption, const Palette& p, bool on) {
  // Antialiasing is wanted for the round LED alone and is switched off again below, so that later
  // lines on this painter stay exact pixels.
  g.setRenderHint(QPainter::Antialiasing, true);
  g.setPen(safe(p.shadow));
  g.setBrush(safe(on ? p.accent : p.lcdDim));
  g.drawEllipse(QRect(r.left() + 1, r.top() + (r.height() - 7) / 2, 7, 7));
  // The LED's brush would otherwise fill every outline drawn after it (the
  // fade speed's field was painted solid green, hiding its digits).
  g.setBrush(Qt::NoBrush);
  g.setRenderHint(QPainter::Antialiasing, false);
  // The caption starts 11 pixels in, clear of the LED at the left.
  text(g, r.adjusted(11, 0, 0, 0), caption, on ? p.glyph : p.label, 8, true, Qt::AlignLeft | Qt::AlignVCenter);
}

// The groove of a slider; the pixel one inside the top-left corner is the
// slider's colour, so the face colour is kept there.
void groove(QPainter& g, QRect r, bool vertical, const Palette& p) {
  // A dark channel 3 pixels wide with a lighter line along its middle. It starts 2 pixels from the
  // end, and that is what leaves the pixel at offset (1, 1) alone.
  if (vertical) {
    const int x = r.center().x();
    g.fillRect(QRect(x - 1, r.top() + 2, 3, r.height() - 4), safe(p.shadow));
    g.fillRect(QRect(x, r.top() + 3, 1, r.height() - 6), safe(p.lcdDim));
  } else {
    const int y = r.center().y();
    g.fillRect(QRect(r.left() + 2, y - 1, r.width() - 4, 3), safe(p.shadow));
    g.fillRect(QRect(r.left() + 3, y, r.width() - 6, 1), safe(p.lcdDim));
  }
}

void field(QPainter& g, QRect r, const Palette& p) {
  g.fillRect(r, safe(p.lcd));
  g.setPen(safe(p.lcdEdge));
  g.drawRect(r.adjusted(0, 0, -1, -1));
}

// The keys tried in each view; a view gets those its section of skin.ini places. A new key also
// needs a word in buttonLabels() or a shape in glyph(), or its button comes out blank. The
// playlist names its own buttons.
const QStringList& allButtons() {
  static const QStringList keys = {"btnPlay", "btnStop", "btnPause", "btnNext", "btnPrev", "btnOpen", "btnFile",
                                   "btnMain", "btnEQ", "btnID3", "btnPrefs", "btnPlaylist", "btnShrink", "btnCorner",
                                   "btnMinimize", "btnClose", "Reset", "About_The_Artist", "Save", "Remove"};
  return keys;
}

// One view mode's picture: normal (pressed false) or pressed.
QImage viewPicture(const Skin& s, const QString& section, QSize size, int radius, bool pressed) {
  // Called twice for each view, once for each state. The pressed flag reaches just the buttons and
  // toggles, so the rest of the two pictures is identical and either can be shown through in part
  // over the other. The background and display come first, because the captions and controls are
  // painted on top of them.
  QImage img = body(size, s.pal, radius);
  QPainter g(&img);
  const Palette& p = s.pal;
  // Taller views get the title and the shared display. The low ones have room for just a strip
  // behind the track name and time.
  const bool panel = size.height() > 60;
  if (panel) {
    text(g, QRect(22, 2, 80, 12), "KORVO", p.label, 8, true, Qt::AlignLeft | Qt::AlignVCenter);
    // The display: one LCD behind the time, name, analyser and rates.
    QRect display;
    // Uniting with an empty rectangle gives the other one, so the display grows from nothing to
    // enclose the parts this view has. If it has none, no display is drawn.
    for (const char* k : {"TimeCode", "TrackName", "Analyzer", "KBPS", "KHZ"})
      if (s.has(section, k)) display = display.united(s.rect(section, k));
    if (!display.isNull()) lcd(g, display.adjusted(-4, -3, 4, 3), p);
  } else if (s.has(section, "TrackName")) {
    QRect display = s.rect(section, "TrackName");
    if (s.has(section, "TimeCode")) display = display.united(s.rect(section, "TimeCode"));
    lcd(g, display.adjusted(-3, -2, 3, 2), p);
  }
  if (s.has(section, "KBPS")) {
    const QRect k = s.rect(section, "KBPS");
    // Just the unit is painted, beginning one clear pixel after the field. The number is not part
    // of the picture.
    text(g, QRect(k.right() + 2, k.top(), 22, k.height()), "kbps", p.lcdDim.lighter(160), 7, false, Qt::AlignLeft | Qt::AlignVCenter);
  }
  if (s.has(section, "KHZ")) {
    const QRect k = s.rect(section, "KHZ");
    text(g, QRect(k.right() + 2, k.top(), 22, k.height()), "kHz", p.lcdDim.lighter(160), 7, false, Qt::AlignLeft | Qt::AlignVCenter);
  }
  for (const char* k : {"BarSeek", "BarVol", "BarBalance"})
    if (s.has(section, k)) {
      const SkinIni::Bar b = s.ini.bar(section, k, nullptr);
      groove(g, b.rect, b.vertical, p);
      // The seek bar goes without a caption.
      if (QString(k) != "BarSeek") {
        const QString cap = QString(k) == "BarVol" ? "VOL" : "BAL";
        // Above a bar of the main panel; beside one in a panel's compact
        // transport row, where the room above is the panel's own.
        const bool beside = b.vertical || section != QLatin1String("Main_Menu");
        // Beside the bar, the caption box is 18 wide and starts 20 to the left, leaving 2 pixels
        // free. Above it, the box is 8 high and starts 9 higher, leaving 1. A vertical bar has its
        // caption level with its top end.
        const QRect capRect = beside ? QRect(b.rect.left() - 20, b.rect.top(), 18, b.vertical ? 8 : b.rect.height())
                                     : QRect(b.rect.left(), b.rect.top() - 9, b.rect.width(), 8);
        text(g, capRect, cap, p.label, 6, true, beside ? (Qt::AlignRight | Qt::AlignVCenter) : (Qt::AlignLeft | Qt::AlignVCenter));
      }
    }
  for (int i = 1; i <= 10; ++i) {
    // The keys run from EQ01 to EQ10, and the same i picks the caption from bands. A slider the
    // section lacks is passed over without shifting the captions of the others.
    const QString k = QString::asprintf("EQ%02d", i);
    if (!s.has(section, k)) continue;
    const QRect r = s.rect(section, k);
    groove(g, r, true, p);
    // The middle of what each slider moves: the decoder's 32 bands are 689 Hz
    // wide at 44.1 kHz, three to each of the first eight sliders, four to
    // the last two.
    static const char* bands[] = {"1K", "3K", "5K", "7K", "9K", "11K", "13K", "15K", "18K", "21K"};
    // The box is 4 pixels wider than the slider on both sides, since "11K" alone takes 3 * 6 - 1 =
    // 17 pixels.
    text(g, QRect(r.left() - 4, r.bottom() + 1, r.width() + 8, 8), bands[i - 1], p.label, 6, false);
  }
  // The false at the end keeps btnClose a cross in these views.
  for (const QString& k : allButtons())
    if (s.has(section, k)) button(g, s.rect(section, k), k, p, pressed, false);
  static const QList<QPair<QString, QString>> toggles = {{"EQ_On_Off", "ON"},         {"Stop_At_EOF", "STOP AT END"},
                                                         {"Shuffle", "SHUFFLE"},      {"Repeat", "REPEAT"},
                                                         {"Fade_Dissolve", "DISSOLVE"}, {"Fade_Blend", "BLEND"}};
  for (const auto& [k, cap] : toggles)
    // The fade kinds work the other way round: the face shows the chosen
    // kind's picture from the display picture, so that one is lit there.
    if (s.has(section, k)) toggle(g, s.rect(section, k), cap, p, k.startsWith("Fade_") ? !pressed : pressed);
  static const QList<QPair<QString, QString>> fields = {{"Title", "TITLE"}, {"Artist", "ARTIST"}, {"Album", "ALBUM"},
                                                        {"Year", "YEAR"},   {"Genre", "GENRE"},   {"Comments", "NOTE"},
                                                        {"FileName", "FILE"},  {"Fade_Speed", "SPEED"}};
  for (const auto& [k, cap] : fields)
    if (s.has(section, k)) {
      const QRect r = s.rect(section, k);
      field(g, r, p);
      if (!cap.isEmpty()) {
        // Captions end 2 pixels before their field. The wide box of 40 is for words such as
        // "ARTIST", 35 pixels long. "YEAR" and "NOTE" need 23 and fit the narrow box of 28, which
        // also serves fields too near the left edge for the wide one.
        const bool left = r.left() > 40 && k != "Year" && k != "Comments";
        const QRect capRect = left ? QRect(r.left() - 42, r.top(), 40, r.height()) : QRect(r.left() - 30, r.top(), 28, r.height());
        text(g, capRect, cap, p.label, 6, true, Qt::AlignRight | Qt::AlignVCenter);
      }
    }
  return img;
}

// A thumb picture: normal and pressed images side by side; olive is
// transparent around a rounded knob.
QImage thumb(QSize one, const Palette& p, bool vertical) {
  // A thumb of 7 × 8 gives a picture of 14 × 8: state 0, normal, fills the left half and state 1,
  // pressed, the right.
  QImage img(one.width() * 2, one.height(), QImage::Format_RGB32);
  img.fill(kOlive);
  QPainter g(&img);
  for (int state = 0; state < 2; ++state) {
    const QRect r(state * one.width(), 0, one.width(), one.height());
    // The shading runs across the direction of travel: left to right on a vertical slider, top to
    // bottom on a horizontal one.
    QLinearGradient grad(r.topLeft(), vertical ? r.topRight() : r.bottomLeft());
    grad.setColorAt(0, safe(state ? p.accent : p.glyph));
    grad.setColorAt(1, safe(state ? p.accent.darker(150) : p.button));
    g.setPen(safe(p.shadow));
    g.setBrush(grad);
    // The corners that the rounding leaves out keep the olive from the first fill.
    g.drawRoundedRect(r.adjusted(0, 0, -1, -1), 2, 2);
    g.setPen(safe(state ? p.lcd : p.buttonDark));
    // A grip line across the direction of travel, kept 3 pixels from both edges.
    if (vertical)
      g.drawLine(r.left() + 3, r.center().y(), r.right() - 3, r.center().y());
    else
      g.drawLine(r.center().x(), r.top() + 3, r.center().x(), r.bottom() - 3);
  }
  return img;
}

// Painted apart from the other views because its controls differ: a framed list, a scroll bar that
// is a groove on a darker strip, and five buttons. The true passed to button() gives btnClose its
// word here.
QImage playlistPicture(const Skin& s, bool pressed) {
  const QSize size = s.size("Playlist");
  QImage img = body(size, s.pal, 6);
  QPainter g(&img);
  text(g, QRect(8, 3, 120, 12), "KORVO PLAYLIST", s.pal.label, 8, true, Qt::AlignLeft | Qt::AlignVCenter);
  const QRect list = s.rect("Playlist", "Playlist");
  lcd(g, list.adjusted(-2, -2, 2, 2), s.pal);
  g.fillRect(list, safe(s.pal.lcd));
  const QRect bar = s.rect("Playlist", "ScrollBar");
  g.fillRect(bar, safe(s.pal.faceDark));
  groove(g, bar, true, s.pal);
  for (const char* k : {"btnAdd", "btnDelete", "btnLoad", "btnSave", "btnClose"})
    button(g, s.rect("Playlist", k), k, s.pal, pressed, true);
  return img;
}

QImage artistPicture(const Skin& s) {
  QImage img = body(s.size("Artist"), s.pal, 8);
  QPainter g(&img);
  const QRect r = img.rect().adjusted(10, 10, -10, -10);
  lcd(g, r, s.pal);
  // Each line is centred in a box whose top and bottom insets differ, which moves it by half their
  // difference: 26 pixels above the display's middle, then 11 and 40 below it.
  text(g, r.adjusted(0, 8, 0, -60), "KORVO", s.pal.lcdText, 22);
  text(g, r.adjusted(0, 50, 0, -28), "Multimedia Player", s.pal.glyph, 10, false);
  // At size 8 this goes to the pixel font and so appears in capitals.
  text(g, r.adjusted(0, 80, 0, 0), "about the artist", s.pal.label, 8, false);
  return img;
}

// BMP keeps each pixel exactly, which the two reserved colours need. A failure is reported and
// returned, and the caller carries on with the next picture.
bool save(const QImage& img, const Skin& s, const QString& name) {
  if (!img.save(s.out + "/" + name, "BMP")) {
    std::fprintf(stderr, "korvo-skingen: cannot write %s/%s\n", qPrintable(s.out), qPrintable(name));
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // Has to be set before the application object, which picks its platform when it is built. The
  // tool then runs without a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: korvo-skingen SOURCE_DIR OUTPUT_DIR\n");
    return 2;
  }
  const Skin s(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
  // Creates missing parent directories as well and accepts one that exists. If it fails, the saves
  // below report it.
  QDir().mkpath(s.out);
  bool ok = true;
  // The section says where the controls are and size names the entry in [Sizes]. They are separate
  // because the four corner views share one size.
  struct Mode {
    const char* section;
    const char* picture;
    const char* pressed;
    const char* size;
    int radius;
  } modes[] = {
      {"Main_Menu", "MainMenu.bmp", "MainMenuPressed.bmp", "Main_Menu", 7},
      {"EQ", "EQ.bmp", "EQPressed.bmp", "EQ", 7},
      {"ID3", "ID3.bmp", "ID3Pressed.bmp", "ID3", 7},
      {"Prefs", "Prefs.bmp", "PrefsPressed.bmp", "Prefs", 7},
      {"Small_Mode", "Small.bmp", "SmallPressed.bmp", "Small_Mode", 5},
      {"Corner_Mode_Top_Left_Buttons", "topleft.bmp", "TopLeftPressed.bmp", "Corner", 5},
      {"Corner_Mode_Top_Right_Buttons", "TopRight.bmp", "TopRightPressed.bmp", "Corner", 5},
      {"Corner_Mode_Bottom_Left_Buttons", "BotLeft.bmp", "BotLeftPressed.bmp", "Corner", 5},
      {"Corner_Mode_Bottom_Right_Buttons", "BotRight.bmp", "BotRightPressed.bmp", "Corner", 5},
  };
  for (const Mode& m : modes) {
    const QSize size = s.size(m.size);
    // &= calls save() whatever ok already is, so one failed picture does not keep the others from
    // being written or reported.
    ok &= save(viewPicture(s, m.section, size, m.radius, false), s, m.picture);
    ok &= save(viewPicture(s, m.section, size, m.radius, true), s, m.pressed);
  }
  // The main view's body with no controls on it, of the same size and rounding.
  QImage blank = body(s.size("Main_Menu"), s.pal, 7);
  ok &= save(blank, s, "blank.bmp");
  ok &= save(thumb(QSize(7, 8), s.pal, false), s, "thumbseek.bmp");
  ok &= save(thumb(QSize(7, 8), s.pal, false), s, "thumbbalance.bmp");
  // The volume thumb serves either bar: square enough for both.
  ok &= save(thumb(QSize(9, 8), s.pal, false), s, "thumbvol.bmp");
  ok &= save(thumb(QSize(14, 7), s.pal, true), s, "thumbeq.bmp");
  ok &= save(thumb(QSize(10, 18), s.pal, true), s, "thumbplaylistslider.bmp");
  ok &= save(playlistPicture(s, false), s, "playlist.bmp");
  ok &= save(playlistPicture(s, true), s, "playlistpressed.bmp");
  ok &= save(artistPicture(s), s, "about_the_artist.bmp");
  // QFile::copy does not overwrite, so without this a second run into the same directory would
  // fail.
  QFile::remove(s.out + "/skin.ini");
  ok &= QFile::copy(s.src + "/skin.ini", s.out + "/skin.ini");
  // 1 means that at least one file could not be written, and 2 is kept for wrong arguments.
  return ok ? 0 : 1;
}
