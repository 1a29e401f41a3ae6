#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "controls/TClearButton.h"
#include "controls/TEZLabel.h"
#include "controls/TImage.h"
#include "controls/TRDText.h"
#include "controls/TSlider.h"
#include "platform/IniFile.h"
#include "skin/SkinApplier.h"
#include "skin/SkinFolders.h"
#include "skin/SkinIni.h"
#include "skin/TFormSkins.h"
#include "skin/TNKImageForm.h"
#include "support/Seams.h"
#include "ui/ViewModes.h"
#include "support/QtApp.h"
#include "support/TestMedia.h"

namespace {

TEST(SkinIni, ValueForms) {
  QTemporaryDir dir;
  const QString path = dir.filePath("skin.ini");
  testmedia::writeFile(path,
                       "[Main_Menu]\n"
                       "btnPlay = 12, 30 ,15,40\n"
                       "btnBad=1,2,3\n"
                       "btnWord=1,2,x,4\n"
                       "btnHuge=2147483647,0,18,23\n"
                       "btnTiny=-2147483648,0,18,23\n"
                       "btnNegative=10,10,-5,20\n"
                       "btnOffLeft=-40,3,10,10\n"
                       "btnScreenful=0,0,16384,16384\n"
                       "btnFar=-16384,16384,0,0\n"
                       "BarSeek=5,6,7,8,Vertical\n"
                       "BarVol=5,6,7,8,vertical\n"
                       "BarBal=5,6,7,8\n"
                       "Dec=255\nHex=0xFF0000\nDollar=$00FF00\nBadColour=red\n"
                       "Size=12\nBadSize=big\nFont=DejaVu Sans\n");
  const SkinIni ini(path);
  struct RectCase {
    const char* key;
    QRect expected;
    bool error;
  } rects[] = {
      {"btnPlay", QRect(12, 30, 40, 15), false},  // left, top, height, width
      {"btnMissing", QRect(-30, -30, 30, 30), false},
      {"btnBad", QRect(-30, -30, 30, 30), true},
      {"btnWord", QRect(-30, -30, 30, 30), true},
      // Numbers no window can hold are refused rather than overflowing.
      {"btnHuge", QRect(-30, -30, 30, 30), true},
      {"btnTiny", QRect(-30, -30, 30, 30), true},
      {"btnNegative", QRect(-30, -30, 30, 30), true},
      {"btnOffLeft", QRect(-40, 3, 10, 10), false},  // partly outside: allowed
      {"btnScreenful", QRect(-30, -30, 30, 30), true},  // larger than any screen
      {"btnFar", QRect(-16384, 16384, 0, 0), false},
  };
  for (const RectCase& c : rects) {
    QString error;
    EXPECT_EQ(ini.rect("main_menu", c.key, &error), c.expected) << c.key;
    EXPECT_EQ(!error.isEmpty(), c.error) << c.key;
    if (c.error) {
      EXPECT_TRUE(error.contains(c.key)) << error.toStdString();
    }
  }
  QString error;
  EXPECT_TRUE(ini.bar("Main_Menu", "BarSeek", &error).vertical);
  EXPECT_FALSE(ini.bar("Main_Menu", "BarVol", &error).vertical);  // "Vertical" with case only
  EXPECT_TRUE(error.isEmpty());
  EXPECT_EQ(ini.bar("Main_Menu", "BarMissing", &error).rect, SkinIni::parked());
  EXPECT_TRUE(error.isEmpty());
  ini.bar("Main_Menu", "BarBal", &error);  // four fields: an error
  EXPECT_FALSE(error.isEmpty());

  EXPECT_EQ(ini.colour("Main_Menu", "Dec"), QColor(255, 0, 0));  // red in the lowest byte
  EXPECT_EQ(ini.colour("Main_Menu", "Hex"), QColor(0, 0, 255));
  EXPECT_EQ(ini.colour("Main_Menu", "Dollar"), QColor(0, 255, 0));
  EXPECT_EQ(ini.colour("Main_Menu", "BadColour"), QColor(0, 0, 0));
  EXPECT_EQ(ini.colour("Main_Menu", "Missing"), QColor(0, 0, 0));
  EXPECT_EQ(ini.fontSize("Main_Menu", "Size"), 12);
  EXPECT_EQ(ini.fontSize("Main_Menu", "BadSize"), 8);
  EXPECT_EQ(ini.fontName("Main_Menu", "Font"), "DejaVu Sans");
  EXPECT_EQ(ini.fontName("Main_Menu", "Missing"), "Small Fonts");
}

TEST(ViewModes, CornerPositions) {
  const QRect wa(0, 0, 1024, 738);
  const QSize w(200, 120);
  struct Case {
    const char* mode;
    QPoint expected;
  } cases[] = {{"Top_Left", {0, 0}},          {"Top_Right", {825, 0}},      {"Bot_Left", {0, 618}},
               {"Bot_Right", {825, 618}},     {"Main_Menu", {33, 44}},      {"Small", {33, 44}}};
  for (const Case& c : cases) {
    const std::optional<ViewMode> m = ViewModes::fromName(c.mode);
    ASSERT_TRUE(m) << c.mode;
    EXPECT_EQ(ViewModes::nameOf(*m), c.mode);
    EXPECT_EQ(ViewModes::position(ViewModes::row(*m), QPoint(33, 44), wa, w), c.expected) << c.mode;
  }
  EXPECT_FALSE(ViewModes::fromName("main_menu"));  // with case
  EXPECT_TRUE(ViewModes::isCorner(ViewMode::BotLeft));
  EXPECT_FALSE(ViewModes::isCorner(ViewMode::Small));
}

// A small skin made by the test: every picture a plain colour, with a few
// marked pixels where the controls' colours are sampled.
struct FixtureSkin {
  QTemporaryDir home;
  QString dir;
  explicit FixtureSkin(const QString& ini, const QString& name = "Fixture") {
    dir = home.path() + "/KorvoSkins/" + name + "/";
    QDir().mkpath(dir);
    testmedia::writeFile(dir + "skin.ini", ini.toUtf8());
    for (const char* f : {"blank.bmp", "topleft.bmp", "TopLeftPressed.bmp", "TopRight.bmp", "TopRightPressed.bmp",
                          "BotLeft.bmp", "BotLeftPressed.bmp", "BotRight.bmp", "BotRightPressed.bmp", "Small.bmp",
                          "SmallPressed.bmp", "EQ.bmp", "EQPressed.bmp", "ID3.bmp", "ID3Pressed.bmp", "Prefs.bmp",
                          "PrefsPressed.bmp", "MainMenuPressed.bmp", "playlist.bmp", "playlistpressed.bmp",
                          "about_the_artist.bmp"})
      picture(f, QSize(100, 50), QString(f).contains("ressed") ? 0xFF0000AA : 0xFF102030);
    QImage main(120, 60, QImage::Format_RGB32);
    main.fill(0xFF102030);
    main.setPixel(11, 21, 0xFF445566);  // one inside EQ01's corner
    main.setPixel(30, 10, 0xFF778899);  // the track name's corner exactly
    main.setPixel(0, 0, 0xFFFF00FF);    // a cut corner
    main.save(dir + "MainMenu.bmp", "BMP");
    for (const char* t : {"thumbseek.bmp", "thumbvol.bmp", "thumbbalance.bmp", "thumbeq.bmp", "thumbplaylistslider.bmp"})
      picture(t, QSize(12, 6), 0xFF00FF00);
  }
  void picture(const QString& name, QSize s, QRgb c) {
    QImage img(s, QImage::Format_RGB32);
    img.fill(c);
    img.save(dir + name, "BMP");
  }
};

struct Windows {
  QWidget main;
  MainControls c = MainControls::create(&main);
  ViewState state;
  FixedDesktop desktop{QRect(0, 0, 1024, 738)};
  std::unique_ptr<IniFile> settings;
  std::unique_ptr<SkinApplier> applier;
  QStringList errors;
  explicit Windows(const QString& home) {
    settings = std::make_unique<IniFile>(home + "/Korvo.ini");
    applier = std::make_unique<SkinApplier>(home + "/", c, state, *settings, desktop);
    QObject::connect(applier.get(), &SkinApplier::errorReported, [this](const QString& e) { errors << e; });
    c.FormShaper->Loaded();
  }
};

TEST(SkinApplier, PlacesParksAndColoursTheControls) {
  qtApp();
  FixtureSkin skin(
      "[Main_Menu]\n"
      "btnPlay=12,30,15,40\n"
      "EQ01=10,20,30,12\n"
      "BarVol=60,5,40,10,Vertical\n"
      "TrackName=30,10,12,60\n"
      "TrackName_FontForeColor=$0000FF\n"
      "[EQ]\n"
      "[National]\nAnalyzerForeColor=255\n");
  Windows w(skin.home.path());
  w.state.NormalPosition = QPoint(5, 6);
  // Unplaced, the window is centred by the size its skin will give it.
  w.state.workArea = w.desktop.workArea();
  EXPECT_EQ(w.applier->startPlace("Fixture", std::nullopt, std::nullopt), QPoint(512 - 60, 369 - 30));
  // A stored place is kept while the whole window shows on the screens,
  // and is moved the least into the work area when it does not (a screen
  // since unplugged, a smaller one).
  const QList<QRect> twoScreens = {QRect(0, 0, 1024, 738), QRect(1024, 0, 1280, 1024)};
  struct Place {
    QPoint stored;
    QList<QRect> screens;
    QPoint expected;
  } places[] = {
      {{5, 6}, {}, {5, 6}},
      {{904, 678}, {}, {904, 678}},           // flush with the bottom right
      {{5000, -3000}, {}, {904, 0}},          // far away
      {{-9000, 300}, {}, {0, 300}},           // only the left is wrong
      {{1000, 700}, {}, {904, 678}},          // partly off
      {{1500, 100}, twoScreens, {1500, 100}}, // on the second screen
      {{1000, 100}, twoScreens, {1000, 100}}, // across both
      {{1000, 700}, twoScreens, {904, 678}},  // below the first
  };
  for (const Place& p : places)
    EXPECT_EQ(w.applier->startPlace("Fixture", p.stored.x(), p.stored.y(), p.screens), p.expected) << p.stored.x();
  ASSERT_TRUE(w.applier->ApplySkin("Fixture", true, false));
  EXPECT_TRUE(w.errors.isEmpty()) << w.errors.join("; ").toStdString();
  EXPECT_EQ(w.main.size(), QSize(120, 60));
  EXPECT_EQ(w.main.pos(), QPoint(5, 6));
  EXPECT_EQ(w.c.btnPlay->geometry(), QRect(12, 30, 40, 15));
  EXPECT_TRUE(w.c.btnPlay->isVisibleTo(&w.main));
  EXPECT_EQ(w.c.btnStop->geometry(), QRect(-30, -30, 30, 30));  // not listed: parked
  EXPECT_TRUE(w.c.btnStop->isVisibleTo(&w.main));
  EXPECT_EQ(w.c.BarVolVert->geometry(), QRect(60, 5, 10, 40));
  EXPECT_EQ(w.c.BarVolHorz->geometry(), QRect(-30, -30, 30, 30));
  EXPECT_FALSE(w.c.TrackName1->isVisibleTo(&w.main));
  // Colours: one pixel inside the corner; the track name's exactly at it.
  EXPECT_EQ(w.c.EQ[0]->Color, QColor(0x44, 0x55, 0x66));
  EXPECT_EQ(w.c.BarVolVert->Color, QColor(0x10, 0x20, 0x30));
  EXPECT_EQ(w.c.TrackName->palette().color(QPalette::Window), QColor(0x77, 0x88, 0x99));
  EXPECT_EQ(w.main.palette().color(QPalette::Window), QColor(0x77, 0x88, 0x99));
  EXPECT_EQ(w.c.TrackName->RDFont().Color, QColor(255, 0, 0));
  EXPECT_EQ(w.state.analyserColour, QColor(255, 0, 0));
  // Pictures: at rest a button is the window's picture showing through it;
  // its pushed look is the piece of the pressed picture under it.
  EXPECT_TRUE(w.c.btnPlay->PicNormal().isNull());
  EXPECT_EQ(w.main.grab().toImage().pixel(w.c.btnPlay->pos()), 0xFF102030u);
  EXPECT_EQ(w.c.btnPlay->PicPushed().size(), QSize(40, 15));
  EXPECT_EQ(w.c.btnPlay->PicPushed().pixel(0, 0), 0xFF0000AAu);
  EXPECT_EQ(w.c.BarVolVert->image(TSlider::ImageVRuler).size(), QSize(10, 40));
  EXPECT_EQ(w.c.BarVolVert->image(TSlider::ImageVThumb).pixel(0, 0), 0xFF00FF00u);
  EXPECT_FALSE(w.main.mask().contains(QPoint(0, 0)));  // the fuchsia corner is cut

  // Another mode whose section lists nothing: every control parked, still visible.
  w.state.mode = ViewMode::EQ;
  ASSERT_TRUE(w.applier->ApplySkin("Fixture", false, false));
  EXPECT_EQ(w.c.btnPlay->geometry(), QRect(-30, -30, 30, 30));
  EXPECT_TRUE(w.c.btnPlay->isVisibleTo(&w.main));
  EXPECT_EQ(w.main.size(), QSize(100, 50));

  // A corner mode goes to its corner; RememberPosition keeps the old place.
  w.state.mode = ViewMode::BotLeft;
  w.main.move(70, 80);
  ASSERT_TRUE(w.applier->ApplySkin("Fixture", false, true));
  EXPECT_EQ(w.state.NormalPosition, QPoint(70, 80));
  EXPECT_EQ(w.main.pos(), QPoint(0, 738 - 50));
}

TEST(SkinApplier, RefusalsAndErrorsLeaveAUsableWindow) {
  qtApp();
  FixtureSkin skin("[Main_Menu]\nbtnPlay=1,2,3,4\n");
  Windows w(skin.home.path());
  ASSERT_TRUE(w.applier->ApplySkin("Fixture", true, true));
  const QRect placed = w.c.btnPlay->geometry();

  for (const char* name : {"Missing", "../Fixture", "Fix/ture", ""}) {
    w.errors.clear();
    EXPECT_FALSE(w.applier->ApplySkin(name, true, true)) << name;
    ASSERT_EQ(w.errors.size(), 1) << name;
    EXPECT_EQ(w.errors[0], SkinApplier::kMissingSkin);
    EXPECT_EQ(w.c.btnPlay->geometry(), placed);  // nothing changed
  }

  // A missing picture is named, and the window's controls are shown again.
  QFile::remove(skin.dir + "TopRightPressed.bmp");
  w.errors.clear();
  EXPECT_FALSE(w.applier->ApplySkin("Fixture", true, true));
  ASSERT_EQ(w.errors.size(), 1);
  EXPECT_TRUE(w.errors[0].contains("TopRightPressed.bmp")) << w.errors[0].toStdString();
  EXPECT_TRUE(w.c.btnPlay->isVisibleTo(&w.main));

  // A picture in another format is no skin bitmap, whichever panel it is for.
  skin.picture("TopRightPressed.bmp", QSize(100, 50), 0xFF0000AA);
  QImage(100, 50, QImage::Format_RGB32).save(skin.dir + "ID3.bmp", "PNG");
  w.errors.clear();
  EXPECT_FALSE(w.applier->ApplySkin("Fixture", true, true));
  EXPECT_TRUE(w.errors.value(0).contains("ID3.bmp")) << w.errors.value(0).toStdString();
  skin.picture("ID3.bmp", QSize(100, 50), 0xFF102030);
  ASSERT_TRUE(w.applier->ApplySkin("Fixture", true, true));

  // Controls of no size at all, sliders too, are laid out and the window
  // stays usable, as it does when every control is far away.
  for (const char* bars : {"BarSeek=8,60,8,0,Horizontal\nBarVol=8,60,0,8,Vertical\nBarBal=0,0,0,0\n",
                           "BarSeek=-16384,-16384,0,0,Horizontal\nBarVol=-16384,-16384,0,0,Vertical\n"
                           "btnPlay=-16384,-16384,0,0\nFFT=-16384,-16384,0,0\n"}) {
    testmedia::writeFile(skin.dir + "skin.ini", QByteArray("[Main_Menu]\n") + bars);
    w.errors.clear();
    w.applier->ApplySkin("Fixture", true, true);
    w.main.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.errors.isEmpty()) << bars << w.errors.value(0).toStdString();
  }
  testmedia::writeFile(skin.dir + "skin.ini", "[Main_Menu]\nbtnPlay=1,2,3,4\n");

  // A panel's pictures are read when it is laid out: one spoilt since the
  // skin was applied is named then, and the window stays usable.
  testmedia::writeFile(skin.dir + "EQPressed.bmp", "BM broken");
  w.state.mode = ViewMode::EQ;
  w.errors.clear();
  EXPECT_FALSE(w.applier->ApplySkin("Fixture", false, false));
  EXPECT_TRUE(w.errors.value(0).contains("EQPressed.bmp")) << w.errors.value(0).toStdString();
  EXPECT_TRUE(w.c.btnPlay->isVisibleTo(&w.main));
  w.state.mode = ViewMode::MainMenu;

  // Without reloading, in the panel whose pictures are in hand, only
  // thumbeq.bmp is read again: its loss fails.
  QFile::remove(skin.dir + "thumbeq.bmp");
  w.errors.clear();
  EXPECT_FALSE(w.applier->ApplySkin("Fixture", false, false));
  EXPECT_TRUE(w.errors.value(0).contains("thumbeq.bmp"));

  // A malformed rectangle names its key.
  testmedia::writeFile(skin.dir + "skin.ini", "[Main_Menu]\nbtnStop=1,2,three,4\n");
  w.errors.clear();
  EXPECT_FALSE(w.applier->ApplySkin("Fixture", false, false));
  EXPECT_TRUE(w.errors.value(0).contains("btnStop"));
  EXPECT_TRUE(w.c.btnStop->isVisibleTo(&w.main));
}

TEST(SkinFolders, TheUsersSkinsAndTheShippedOnesAreReadInPlaceTheUsersFirst) {
  QTemporaryDir user, shipped;
  const QString u = user.path() + "/", s = shipped.path() + "/";
  for (const char* d : {"KorvoSkins/Default", "KorvoSkins/mine"}) QDir().mkpath(u + d);
  for (const char* d : {"KorvoSkins/Default", "KorvoSkins/Blue", "KorvoSkins/Plain"}) QDir().mkpath(s + d);
  for (const char* f : {"KorvoSkins/Default/skin.ini", "KorvoSkins/mine/skin.ini"}) testmedia::writeFile(u + f, "");
  for (const char* f : {"KorvoSkins/Default/skin.ini", "KorvoSkins/Blue/skin.ini"}) testmedia::writeFile(s + f, "");
  EXPECT_EQ(SkinFolders::names(u, s), QStringList({"Blue", "Default", "mine", "Plain"}));
  EXPECT_EQ(SkinFolders::dirOf(u, "Default", s), u + "KorvoSkins/Default/");  // the user's own wins
  EXPECT_EQ(SkinFolders::dirOf(u, "Blue", s), s + "KorvoSkins/Blue/");
  EXPECT_EQ(SkinFolders::dirOf(u, "Plain", s), u + "KorvoSkins/Plain/") << "no skin.ini anywhere: said as missing there";
  // A portable copy keeps its things beside the skins it ships: one root.
  EXPECT_EQ(SkinFolders::roots(s, s.chopped(1)), QStringList({s + "KorvoSkins/"}));
  EXPECT_EQ(SkinFolders::names(s, s), QStringList({"Blue", "Default", "Plain"}));
  // Nothing of the user's yet: the shipped ones alone, nothing copied.
  QTemporaryDir fresh;
  EXPECT_EQ(SkinFolders::names(fresh.path() + "/", s), QStringList({"Blue", "Default", "Plain"}));
  EXPECT_FALSE(QFileInfo::exists(fresh.path() + "/KorvoSkins"));
}

TEST(TFormSkins, ListsSkinFoldersAndRefusesWhatIsNotASkin) {
  qtApp();
  QTemporaryDir home;
  const QString h = home.path() + "/";
  for (const char* d : {"KorvoSkins/Default", "KorvoSkins/Blue", "KorvoSkins/Empty"}) QDir().mkpath(h + d);
  testmedia::writeFile(h + "KorvoSkins/Default/skin.ini", "");
  testmedia::writeFile(h + "KorvoSkins/Blue/skin.ini", "");
  testmedia::writeFile(h + "KorvoSkins/loose.ini", "");
  EXPECT_EQ(TFormSkins::listSkins(h), QStringList({"Blue", "Default", "Empty"}));

  IniFile settings(h + "Korvo.ini");
  settings.writeString("Properties", "Skin", "   ");
  QWidget playlistWindow;
  playlistWindow.move(123, 456);
  TFormSkins dialog(h, settings, playlistWindow);
  EXPECT_EQ(dialog.skinName(), "Default");  // a blank name becomes Default
  EXPECT_EQ(IniFile(h + "Korvo.ini").readString("Properties", "Skin", ""), "Default");
  QStringList applied, errors;
  QObject::connect(&dialog, &TFormSkins::skinChosen, [&](const QString& n) { applied << n; });
  QObject::connect(&dialog, &TFormSkins::errorReported, [&](const QString& e) { errors << e; });
  dialog.show();
  EXPECT_EQ(dialog.list()->count(), 3);
  dialog.btnOKClick();  // nothing selected: the current skin again
  EXPECT_EQ(applied, QStringList({"Default"}));
  dialog.list()->setCurrentRow(2);  // "Empty" has no skin.ini
  dialog.lbKorvoSkinsDblClick();
  EXPECT_EQ(errors, QStringList({SkinApplier::kMissingSkin}));
  EXPECT_TRUE(dialog.isVisible());
  dialog.list()->setCurrentRow(0);
  dialog.lbKorvoSkinsDblClick();
  EXPECT_EQ(applied.last(), "Blue");
  EXPECT_TRUE(dialog.isVisible());  // a double-click keeps the dialog open
  EXPECT_EQ(IniFile(h + "Korvo.ini").readString("Properties", "Skin", ""), "Blue");
  // The playlist window's place goes with it: the skin places it from there.
  EXPECT_EQ(IniFile(h + "Korvo.ini").readInteger("Playlist", "X", 0), 123);
  EXPECT_EQ(IniFile(h + "Korvo.ini").readInteger("Playlist", "Y", 0), 456);

  settings.writeString("Properties", "Skin", "../../etc");
  TFormSkins hostile(h, settings, playlistWindow);
  QObject::connect(&hostile, &TFormSkins::errorReported, [&](const QString& e) { errors << e; });
  hostile.btnOKClick();
  EXPECT_EQ(errors.size(), 2);

  // The skins site's address fits the dialog, and its link opens it whole.
  auto* site = dialog.findChild<QLabel*>("Label1");
  ASSERT_NE(site, nullptr);
  QCoreApplication::processEvents();
  EXPECT_LE(site->sizeHint().width(), site->width()) << site->text().toStdString();
  EXPECT_TRUE(site->text().contains(QStringLiteral("href=\"%1\"").arg(TFormSkins::kSkinsSite)));
}

}  // namespace
