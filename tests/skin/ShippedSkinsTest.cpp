#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <gtest/gtest.h>

#include "PixelFont.h"
#include "skin/SkinIni.h"
#include "support/TestMedia.h"

namespace {

QString shipped(const QString& skin) { return QFileInfo(KORVO_BINARY).absolutePath() + "/KorvoSkins/" + skin + "/"; }

// Letters that an outline font at 7 pixels draws alike must differ here.
TEST(PixelFont, EveryGlyphIsItsOwn) {
  const QString all = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-/:%";
  for (int i = 0; i < all.size(); ++i) {
    const unsigned char* a = PixelFont::glyph(all[i]);
    ASSERT_NE(a, nullptr) << all[i].toLatin1();
    for (int j = i + 1; j < all.size(); ++j)
      EXPECT_NE(std::memcmp(a, PixelFont::glyph(all[j]), PixelFont::kHeight), 0)
          << all[i].toLatin1() << " and " << all[j].toLatin1() << " look alike";
  }
  EXPECT_EQ(PixelFont::glyph('k'), PixelFont::glyph('K'));  // lower case as capitals
  EXPECT_EQ(PixelFont::textWidth("KORVO"), 29);
}

// On every panel of both shipped skins the user can pause, seek and set the
// volume, not only on the main one.
TEST(ShippedSkins, EveryPanelCarriesTheTransport) {
  for (const char* skin : {"Default", "Blue"}) {
    if (!QFileInfo::exists(shipped(skin) + "skin.ini")) GTEST_SKIP() << "the shipped skins are not built";
    SkinIni ini(shipped(skin) + "skin.ini");
    const struct {
      const char* section;
      const char* picture;
    } panels[] = {{"Main_Menu", "MainMenu.bmp"}, {"EQ", "EQ.bmp"}, {"ID3", "ID3.bmp"}, {"Prefs", "Prefs.bmp"}};
    for (const auto& p : panels) {
      const QRect face(QPoint(0, 0), QImage(shipped(skin) + p.picture).size());
      QList<QRect> placed;
      for (const char* key : {"btnPrev", "btnPlay", "btnPause", "btnStop", "btnNext"}) {
        QString error;
        const QRect r = ini.rect(p.section, key, &error);
        EXPECT_TRUE(error.isEmpty() && face.contains(r)) << skin << " " << p.section << " " << key;
        placed << r;
      }
      for (const char* key : {"BarSeek", "BarVol"}) {
        QString error;
        const QRect r = ini.bar(p.section, key, &error).rect;
        EXPECT_TRUE(error.isEmpty() && face.contains(r)) << skin << " " << p.section << " " << key;
        placed << r;
      }
      for (int i = 0; i < placed.size(); ++i)
        for (int j = i + 1; j < placed.size(); ++j)
          EXPECT_FALSE(placed[i].intersects(placed[j])) << skin << " " << p.section << ": controls overlap";
    }
  }
}

// A toggle's light: the brightest pixel of its LED.
int light(const QImage& img, const QRect& r) {
  int best = 0;
  for (int y = r.top(); y < r.top() + r.height(); ++y)
    for (int x = r.left() + 1; x < r.left() + 8; ++x) best = std::max(best, qGray(img.pixel(x, y)));
  return best;
}

// The face shows a fade kind's toggle from the display picture when it is
// chosen, the other toggles when they are off: so the fade kinds are lit
// in the display picture, the on/off toggles in the pressed one.
TEST(ShippedSkins, TheChosenFadeKindShowsLit) {
  for (const char* skin : {"Default", "Blue"}) {
    if (!QFileInfo::exists(shipped(skin) + "skin.ini")) GTEST_SKIP() << "the shipped skins are not built";
    SkinIni ini(shipped(skin) + "skin.ini");
    const QImage display(shipped(skin) + "Prefs.bmp"), pressed(shipped(skin) + "PrefsPressed.bmp");
    for (const char* fade : {"Fade_Dissolve", "Fade_Blend"}) {
      const QRect r = ini.rect("Prefs", fade, nullptr);
      EXPECT_GT(light(display, r), light(pressed, r) + 40) << skin << " " << fade;
    }
    const QRect repeat = ini.rect("Prefs", "Repeat", nullptr);
    EXPECT_GT(light(pressed, repeat), light(display, repeat) + 40) << skin;
  }
}

// The text boxes take their background from the picture under them: their
// text must stand out from it, in the display and the pressed picture.
TEST(ShippedSkins, TextBoxesReadAgainstTheirBackground) {
  struct Box {
    const char *picture, *pressed, *section, *key, *colourKey;
  };
  const Box boxes[] = {{"Prefs.bmp", "PrefsPressed.bmp", "Prefs", "Fade_Speed", "BlendRate_FontForeColor"},
                       {"ID3.bmp", "ID3Pressed.bmp", "ID3", "Title", "ID3_FontForeColor"},
                       {"ID3.bmp", "ID3Pressed.bmp", "ID3", "FileName", "ID3_FontForeColor"}};
  for (const char* skin : {"Default", "Blue"}) {
    if (!QFileInfo::exists(shipped(skin) + "skin.ini")) GTEST_SKIP() << "the shipped skins are not built";
    SkinIni ini(shipped(skin) + "skin.ini");
    for (const Box& b : boxes) {
      const QRect r = ini.rect(b.section, b.key, nullptr);
      const QColor text = ini.colour(b.section, b.colourKey);
      for (const char* file : {b.picture, b.pressed}) {
        const QColor under(QImage(shipped(skin) + file).pixel(r.center()));
        const int distance = std::abs(under.red() - text.red()) + std::abs(under.green() - text.green()) +
                             std::abs(under.blue() - text.blue());
        EXPECT_GT(distance, 200) << skin << " " << file << " " << b.key << ": text on " << qPrintable(under.name());
      }
    }
  }
}

}  // namespace
