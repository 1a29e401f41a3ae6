#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/HandOffQueue.h"
#include "skin/SkinnedWindows.h"
#include "app/TFormMain.h"
#include "audio/AudioSystem.h"
#include "skin/SkinApplier.h"
#include "controls/TImage.h"
#include "ui/TFader.h"
#include "ui/TfSetAsDefault.h"
#include "ui/ViewModeSwitcher.h"
#include "controls/AnalyzerBox.h"
#include "controls/TClearButton.h"
#include "controls/TSlider.h"
#include "platform/AtomicFile.h"
#include "platform/IniFile.h"
#include "platform/SingleInstance.h"
#include "skin/TFormSkins.h"
#include "playback/PlaybackController.h"
#include "playlist/PlaylistController.h"
#include "playlist/PlaylistFile.h"
#include "playlist/PlaylistModel.h"
#include "playlist/TFormPlaylist.h"
#include "support/QtApp.h"
#include "support/Seams.h"
#include "support/TestMedia.h"

namespace {


QApplication& app() { return qtApp(); }

struct Home {
  QTemporaryDir dir;
  QString path = dir.path() + "/";
  QString file(const QString& name) {
    testmedia::writeFile(path + name, "");
    return path + name;
  }
  IniFile ini() { return IniFile(path + "Korvo.ini"); }
  // A shipped skin, copied under name; false when the skins are not built.
  bool skin(const QString& shipped, const QString& name) {
    const QString from = QFileInfo(KORVO_BINARY).absolutePath() + "/KorvoSkins/" + shipped;
    if (!QFileInfo::exists(from + "/skin.ini")) return false;
    QDir().mkpath(path + "KorvoSkins/" + name);
    for (const QString& f : QDir(from).entryList(QDir::Files)) QFile::copy(from + "/" + f, path + "KorvoSkins/" + name + "/" + f);
    return true;
  }
};

TEST(TFormMain, FirstRunStartsCentredAndClosingWritesEveryKey) {
  app();
  Home h;
  {
    TFormMain w(h.path, QString());
    w.show();
    const QRect work = w.screen()->availableGeometry();
    // The work area's right and bottom edges, as the settings file's default counts them.
    const int right = work.left() + work.width(), bottom = work.top() + work.height();
    EXPECT_EQ(w.pos(), QPoint(right / 2 - w.width() / 2, bottom / 2 - w.height() / 2));
    EXPECT_EQ(w.playlist().count(), 0);
    w.close();
  }
  IniFile ini = h.ini();
  EXPECT_EQ(ini.readString("Properties", "m3u", "<absent>"), "");
  EXPECT_EQ(ini.readString("Properties", "PlayerMode", ""), "Main_Menu");
  EXPECT_NE(ini.readString("Properties", "X", ""), "0");  // the centred place, though this home has no skins
  EXPECT_EQ(ini.readString("Properties", "OnTop", ""), "1");
  EXPECT_FALSE(ini.valueExists("Properties", "Skin"));
  EXPECT_FALSE(QFile::exists(h.path + "korvopl.m3u"));
}

TEST(TFormMain, RemembersTheDefaultListAndItsFlags) {
  app();
  Home h;
  const QString a = h.file("a.mp3"), b = h.file("b.mp3");
  ASSERT_TRUE(PlaylistFile::write(h.path + "korvopl.m3u", {a}, nullptr));
  {
    IniFile ini = h.ini();
    ini.writeString("Properties", "m3u", "korvopl.m3u");
    ini.writeString("Properties", "Shuf", "1");
    ini.writeString("Properties", "PlayerMode", "Foo");
    ini.writeString("Properties", "X", "33");
    ini.writeString("Properties", "Y", "44");
  }
  {
    TFormMain w(h.path, QString());
    w.show();
    EXPECT_EQ(w.playlist().flTempList(), QStringList({a}));
    EXPECT_TRUE(w.controller().ShuffleOn());
    EXPECT_EQ(w.pos(), QPoint(33, 44));
    w.playlistController().AddMediaOpenDialog({b}, false);
    w.controller().toggleRepeat();
    w.close();
  }
  EXPECT_EQ(PlaylistFile::read(h.path + "korvopl.m3u").entries, QStringList({a, b}));
  IniFile ini = h.ini();
  EXPECT_EQ(ini.readString("Properties", "m3u", ""), "korvopl.m3u");
  EXPECT_EQ(ini.readString("Properties", "Rep", ""), "1");
  EXPECT_EQ(ini.readString("Properties", "PlayerMode", ""), "Main_Menu");
}

TEST(TFormMain, APlaylistArgumentSkipsTheRememberedList) {
  app();
  Home h;
  const QString a = h.file("a.mp3"), b = h.file("b.mp3");
  ASSERT_TRUE(PlaylistFile::write(h.path + "korvopl.m3u", {a}, nullptr));
  ASSERT_TRUE(PlaylistFile::write(h.path + "party.PLS", {b}, nullptr));
  h.ini().writeString("Properties", "m3u", "korvopl.m3u");
  TFormMain w(h.path, h.path + "party.PLS");
  w.show();
  EXPECT_EQ(w.playlist().flTempList(), QStringList({b}));
  EXPECT_EQ(w.controller().CurrentPath(), b);
  EXPECT_EQ(w.playlistController().PlaylistFile(), "korvopl.m3u");
  w.close();
}

TEST(TFormMain, HandOffPlaysMediaAndLoadsPlaylists) {
  app();
  Home h;
  const QString a = h.file("a.mp3"), b = h.file("b.mp3");
  TFormMain w(h.path, QString());
  w.show();
  const QString handOff = SingleInstance::handOffFile(h.path);

  IniFile(handOff).writeString("FileToPlay", "Song", a);
  w.WMHandOff(a);
  EXPECT_EQ(h.ini().readString("Properties", "LastStream", ""), a);
  EXPECT_FALSE(QFile::exists(handOff));
  EXPECT_EQ(w.playlist().count(), 0);  // a lone file is played, not added

  QTest::qWait(HandOffQueue::kBurstMs + 100);
  ASSERT_TRUE(PlaylistFile::write(h.path + "l.m3u", {b}, nullptr));
  IniFile(handOff).writeString("FileToPlay", "Song", h.path + "l.m3u");
  w.WMHandOff(h.path + "l.m3u");
  EXPECT_EQ(w.playlist().flTempList(), QStringList({b}));
  EXPECT_EQ(h.ini().readString("Properties", "LastStream", ""), b);
  EXPECT_TRUE(QFile::exists(handOff));  // a playlist hand-off leaves the file

  // A station's link that ends like a playlist file is played as a link.
  QTest::qWait(HandOffQueue::kBurstMs + 100);
  const QString station = "http://127.0.0.1:9/radio.pls";
  w.WMHandOff(station);
  EXPECT_EQ(h.ini().readString("Properties", "LastStream", ""), station);
  EXPECT_EQ(w.playlist().flTempList(), QStringList({b}));
  w.close();
}

// Many files opened at once (one launch each): the first plays, and every
// one of them joins the list in the order they came.
TEST(TFormMain, ABurstOfHandOffsFillsThePlaylist) {
  app();
  Home h;
  const QString x = h.file("x.mp3");
  TFormMain w(h.path, QString());
  w.show();
  w.playlistController().AddMediaOpenDialog({x}, false);
  QStringList files;
  for (int i = 0; i < 5; ++i) files << h.file(QString("burst%1.mp3").arg(i));
  for (const QString& f : files) w.WMHandOff(f);
  EXPECT_EQ(w.playlist().flTempList(), QStringList({x}) + files);
  EXPECT_EQ(h.ini().readString("Properties", "LastStream", ""), files[0]);  // the first plays
  QTest::qWait(HandOffQueue::kBurstMs + 100);
  const QString later = h.file("later.mp3");
  w.WMHandOff(later);  // after the burst: a lone hand-off again
  EXPECT_EQ(w.playlist().count(), 6);
  EXPECT_EQ(h.ini().readString("Properties", "LastStream", ""), later);
  w.close();
}

// A Korvo.ini the player cannot read (too large, UTF-16, not text) is not
// silently written over at close: the user is told once, and the file is
// kept beside as Korvo.ini.bad.
TEST(TFormMain, AnUnreadableSettingsFileIsKeptAsideAndSaid) {
  app();
  QByteArray utf16("\xff\xfe", 2);
  for (const char c : QByteArray("[Properties]\r\nFadeSpeed=3\r\n")) utf16 += QByteArray(1, c) + '\0';
  QByteArray binary(4096, '\0');
  for (int i = 0; i < binary.size(); ++i) binary[i] = i % 7 == 0 ? '\0' : char(0x80 + i % 100);
  struct Case {
    const char* kind;
    QByteArray bytes;
  } cases[] = {{"UTF-16", utf16}, {"not a text file", binary}};
  for (const Case& c : cases) {
    Home h;
    testmedia::writeFile(h.path + "Korvo.ini", c.bytes);
    {
      TFormMain w(h.path, QString());
      w.show();
      QStringList said;
      for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(top)) {
          said << box->text();
          box->close();
        }
      EXPECT_EQ(said.filter("Korvo.ini cannot be read").size(), 1) << c.kind << said.join('|').toStdString();
      w.close();
    }
    EXPECT_EQ(testmedia::readFile(h.path + "Korvo.ini.bad"), c.bytes) << c.kind;
    EXPECT_TRUE(h.ini().unreadable().isEmpty()) << c.kind;
    EXPECT_EQ(h.ini().readString("Properties", "FadeSpeed", ""), "25") << c.kind;  // written afresh
  }
}

// A file manager starts one launch per file and no player runs yet: one
// launch becomes the player with its own file, the others hand theirs to
// it while it starts. Its own file is the first of that burst: it keeps
// playing and every file is in the list, in order.
TEST(TFormMain, TheStartingPlayersOwnFileLeadsTheBurstThatFoundItStarting) {
  app();
  Home h;
  const QString own = h.file("own.mp3");
  QStringList handed;
  for (int i = 0; i < 3; ++i) handed << h.file(QString("handed%1.mp3").arg(i));
  TFormMain w(h.path, own);
  w.show();
  for (const QString& f : handed) w.WMHandOff(f);
  EXPECT_EQ(w.playlist().flTempList(), QStringList({own}) + handed);
  EXPECT_EQ(h.ini().readString("Properties", "LastStream", ""), own);
  w.close();
}

}  // namespace

namespace {

// The volume bar sets the line the item plays on, the balance pans the
// master; the levels are kept in KorvoMixer.ini for the next start.
// Clicks on the analyser box step through its styles and come back after
// four; "None" draws nothing but the timer still scrolls the name; the
// style is kept for the next start.
TEST(TFormMain, TheAnalyserBoxCyclesItsStylesAndNoneStillScrolls) {
  app();
  Home h;
  h.ini().writeString("Properties", "Vis", "Bottom");
  TFormMain w(h.path, QString());
  w.show();
  AnalyzerBox* box = w.controls().FFT;
  EXPECT_EQ(box->style(), AnalyzerBox::Style::Bottom);
  const AnalyzerBox::Style expected[] = {AnalyzerBox::Style::None, AnalyzerBox::Style::Circle,
                                         AnalyzerBox::Style::Middle, AnalyzerBox::Style::Bottom};
  for (AnalyzerBox::Style s : expected) {
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::RightButton, Qt::NoButton,
                   Qt::NoModifier);
    QApplication::sendEvent(box, &up);
    EXPECT_EQ(box->style(), s);
  }
  QMouseEvent up(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton,
                 Qt::NoModifier);
  QApplication::sendEvent(box, &up);
  ASSERT_EQ(box->style(), AnalyzerBox::Style::None);
  // A name far wider than its box.
  w.controller().PlayPath(h.path + QString(120, 'x') + ".mp3");
  const int before = w.trackName().OffsetX;
  w.TimerAnalyzerTimer();
  EXPECT_NE(w.trackName().OffsetX, before);
  w.close();
  EXPECT_EQ(h.ini().readString("Properties", "Vis", ""), "None");
}

// Hidden in the tray or minimised while a name scrolls and the music plays,
// the window is not woken 18 times a second to draw what nobody sees; back
// on the screen, it ticks again.
TEST(TFormMain, TheAnalyserTimerRestsWhileTheWindowIsOffTheScreen) {
  app();
  Home h;
  const QString song = h.path + QString(120, 'x') + ".mp3";
  if (!testmedia::makeMp3(song, 20.0)) GTEST_SKIP() << "sox and lame are needed";
  TFormMain w(h.path, QString());
  w.show();
  w.controller().PlayPath(song);
  ASSERT_TRUE(w.analyserTimerRuns());
  w.hide();
  EXPECT_FALSE(w.analyserTimerRuns());
  w.show();
  EXPECT_TRUE(w.analyserTimerRuns());
  w.setWindowState(Qt::WindowMinimized);
  EXPECT_FALSE(w.analyserTimerRuns());
  w.setWindowState(Qt::WindowNoState);
  EXPECT_TRUE(w.analyserTimerRuns());
  w.close();
}

// A corner's button strip shows neither the name nor the analyser: the
// timer rests there, playing or not, and a strip moved away still goes
// back to its corner.
TEST(TFormMain, ACornerStripWakesNobodyAndGoesBackWhenMoved) {
  app();
  Home h;
  const QString song = h.path + QString(120, 'x') + ".mp3";
  if (!testmedia::makeMp3(song, 20.0)) GTEST_SKIP() << "sox and lame are needed";
  h.ini().writeString("Properties", "PlayerMode", "Top_Right");
  TFormMain w(h.path, QString());
  w.show();
  ASSERT_TRUE(testmedia::waitProcessingEvents([&] { return !w.skin().applying(); }, 5000));
  const QPoint corner = w.pos();
  w.controller().PlayPath(song);
  EXPECT_FALSE(w.analyserTimerRuns());
  w.move(corner + QPoint(-200, 150));
  EXPECT_TRUE(testmedia::waitProcessingEvents([&] { return w.pos() == corner; }, 2000)) << w.pos().x() << "," << w.pos().y();
  EXPECT_FALSE(w.analyserTimerRuns());
  w.close();
}

TEST(TFormMain, VolumeAndBalanceBarsAndTheirLevelsAcrossARestart) {
  app();
  Home h;
  Mixer& mixer = AudioSystem::instance().mixer();
  Mixer::Control& wave = mixer.line(MixerLine::WaveOut);
  {
    TFormMain w(h.path, QString());
    w.show();
    EXPECT_EQ(w.controls().BarVolHorz->Value(), wave.left.load());  // the bar shows the line
    wave.mute = true;
    const QString name = w.trackName().text;
    w.controls().BarVolHorz->setValue(32768);
    EXPECT_EQ(wave.left.load(), 32768);
    EXPECT_EQ(wave.right.load(), 32768);
    EXPECT_FALSE(wave.mute.load());  // a volume change unmutes
    EXPECT_EQ(w.trackName().text, "Volume: 50%");
    emit w.controls().BarVolHorz->OnStopTracking(w.controls().BarVolHorz);
    EXPECT_EQ(w.controls().BarVolVert->Value(), 32768);  // its twin follows when it is let go
    EXPECT_EQ(w.trackName().text, name);
    w.controls().BarBalanceHorz->setValue(100);  // the master, all the way right
    EXPECT_EQ(mixer.master().left.load(), 1);
    EXPECT_EQ(mixer.master().right.load(), 65535);
    EXPECT_EQ(w.trackName().text, "RIGHT");
    w.controls().BarBalanceHorz->setValue(50);
    EXPECT_EQ(mixer.master().left.load(), 65535);
    w.close();
  }
  EXPECT_EQ(IniFile(h.path + "KorvoMixer.ini").readInteger("Wave Out", "Left", -1), 32768);
  wave.left = wave.right = 65535;
  TFormMain again(h.path, QString());
  again.show();
  EXPECT_EQ(wave.left.load(), 32768);
  EXPECT_EQ(again.controls().BarVolHorz->Value(), 32768);
  again.controls().BarVolHorz->setValue(65535);
  again.close();
}

}  // namespace

namespace {

TEST(TFormMain, AMissingOrBrokenSkinFallsBackToOneThatApplies) {
  app();
  // "Gone" does not exist; "Broken" has its skin.ini but lost a picture,
  // and so has the user's own "Default", which stands before the shipped one.
  for (const char* stored : {"Gone", "Broken"}) {
    Home h;
    if (!h.skin("Blue", "Blue") || !h.skin("Blue", "Broken") || !h.skin("Blue", "Default"))
      GTEST_SKIP() << "the shipped skins are not built";
    QFile::remove(h.path + "KorvoSkins/Broken/MainMenu.bmp");
    QFile::remove(h.path + "KorvoSkins/Default/MainMenu.bmp");
    h.ini().writeString("Properties", "Skin", stored);
    TFormMain w(h.path, QString());
    w.show();
    EXPECT_EQ(w.skinsDialog().skinName(), "Blue") << stored;
    EXPECT_EQ(w.size(), QImage(h.path + "KorvoSkins/Blue/MainMenu.bmp").size()) << stored;  // it has a face
    EXPECT_TRUE(w.controls().btnPlay->isVisible()) << stored;
    w.close();
  }
}

}  // namespace

namespace {

QAction* action(QWidget* owner, const QString& text) {
  for (QMenu* m : owner->findChildren<QMenu*>())
    for (QAction* a : m->actions())
      if (a->text() == text) return a;
  return nullptr;
}

// Every dialog the user can cancel: Open, Open URL, and the playlist
// window's Add Files, Add Directory, Add Url, Load and Save. Cancel changes
// nothing; an answer does what the dialog is for.
// The start-up check: in XDG folders where the player is nobody's default
// the dialog is opened once the window shows; "Do Not Check on Startup"
// is kept by the close and keeps it shut at the next start; the menu
// opens it whenever asked.
TEST(TFormMain, TheDefaultPlayerCheckAtStartUp) {
  app();
  Home h;
  QTemporaryDir xdg;
  qputenv("XDG_DATA_HOME", QFile::encodeName(xdg.filePath("data")));
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(xdg.filePath("config")));
  const char* title = "Set Korvo as Default Player";
  {
    auto owned = std::make_unique<ScriptedChooser>();
    ScriptedChooser& chooser = *owned;
    TFormMain w(h.path, QString(), std::move(owned));
    w.show();
    testmedia::waitProcessingEvents([&] { return !chooser.modals.isEmpty(); }, 5000);
    EXPECT_EQ(chooser.modals, QStringList{title});
    w.setAsDefaultDialog().cbStartup->setChecked(true);
    w.menu().entry("SetasDefault1")->trigger();
    EXPECT_EQ(chooser.modals, QStringList({title, title}));
    w.close();
  }
  EXPECT_EQ(h.ini().readString("Properties", "CheckDefault", ""), "1");
  {
    auto owned = std::make_unique<ScriptedChooser>();
    ScriptedChooser& chooser = *owned;
    TFormMain w(h.path, QString(), std::move(owned));
    w.show();
    testmedia::waitProcessingEvents([] { return false; }, 300);
    EXPECT_TRUE(chooser.modals.isEmpty());
    EXPECT_TRUE(w.setAsDefaultDialog().cbStartup->isChecked());
    w.close();
  }
  qunsetenv("XDG_DATA_HOME");
  qunsetenv("XDG_CONFIG_HOME");
}

TEST(TFormMain, EveryDialogCanBeCancelled) {
  app();
  Home h;
  const QString a = h.file("a.mp3"), b = h.file("b.mp3");
  auto owned = std::make_unique<ScriptedChooser>();
  ScriptedChooser& chooser = *owned;
  TFormMain w(h.path, QString(), std::move(owned));
  w.show();
  w.playlistController().AddMediaOpenDialog({a}, false);
  TFormPlaylist& list = w.playlistWindow();
  const QList<std::pair<const char*, std::function<void()>>> paths = {
      {"Open", [&] { w.btnOpenClick(); }},
      {"Open URL", [&] { w.menu().entry("MenuOpen")->trigger(); }},
      {"Add Files", [&] { action(&list, "&Files")->trigger(); }},
      {"Add Directory", [&] { action(&list, "&Directory")->trigger(); }},
      {"Add Url", [&] { action(&list, "&Url")->trigger(); }},
      {"Load", [&] { emit list.controls().btnLoad->OnClick(list.controls().btnLoad); }},
      {"Save", [&] { emit list.controls().btnSave->OnClick(list.controls().btnSave); }},
  };
  for (const auto& [name, open] : paths) {
    const int asked = chooser.asked.size();
    open();
    EXPECT_EQ(chooser.asked.size(), asked + 1) << name << ": no dialog";
    EXPECT_EQ(w.playlist().flTempList(), QStringList({a})) << name;
  }
  EXPECT_FALSE(QFile::exists(h.path + "korvopl.pls"));

  // Answered: the chosen file plays and joins the list; the URL replaces it.
  chooser.answers = {{b}};
  w.btnOpenClick();
  EXPECT_EQ(w.playlist().flTempList(), QStringList({a, b}));
  EXPECT_EQ(w.controller().CurrentPath(), b);
  EXPECT_EQ(chooser.OpenDir, h.dir.path());
  chooser.answers = {{"http://radio/live"}};
  w.menu().entry("MenuOpen")->trigger();
  EXPECT_EQ(w.playlist().flTempList(), QStringList({"http://radio/live"}));
  chooser.answers = {{h.path + "saved"}};
  emit list.controls().btnSave->OnClick(list.controls().btnSave);
  EXPECT_TRUE(QFile::exists(h.path + "saved.pls"));
  w.close();
}

// The ID3v1 tag holds Latin-1 letters only: a title typed in another
// script is not silently saved as question marks. The user is asked, and
// the file stays as it was unless they say to save anyway.
TEST(TFormMain, LettersTheTagCannotHoldAreSavedOnlyWhenTheUserSaysSo) {
  app();
  Home h;
  const QString mp3 = h.path + "song.mp3";
  if (!testmedia::makeMp3(mp3, 1.0)) GTEST_SKIP() << "sox and lame are needed";
  auto owned = std::make_unique<ScriptedChooser>();
  ScriptedChooser& chooser = *owned;
  TFormMain w(h.path, QString(), std::move(owned));
  w.show();
  w.trackPanel().XaudioPlayerNotifyInputName(mp3, mp3);
  MainControls& c = w.controls();
  const auto save = [&] { emit c.CLBSaveTag->OnClick(c.CLBSaveTag); };
  const QByteArray untouched = testmedia::readFile(mp3);
  c.eTitle->setText(QString::fromUtf8("\xd0\x96\xd0\xb0\xd0\xbd Song"));  // Cyrillic "Zhan"
  c.eArtist->setText(QString::fromUtf8("\xc3\x98rjan"));                     // Latin-1 holds it
  c.eComments->setText(QString::fromUtf8("\xe2\x99\xab"));                   // a music sign
  save();  // no answer: Cancel
  ASSERT_FALSE(chooser.asked.isEmpty());
  const QString asked = chooser.asked.last();
  EXPECT_TRUE(asked.startsWith("Confirm ")) << asked.toStdString();
  EXPECT_TRUE(asked.contains(QString::fromUtf8("Title: \xd0\x96\xd0\xb0\xd0\xbd"))) << asked.toStdString();
  EXPECT_TRUE(asked.contains(QString::fromUtf8("Comments: \xe2\x99\xab"))) << asked.toStdString();
  EXPECT_FALSE(asked.contains("Artist")) << asked.toStdString();
  EXPECT_EQ(testmedia::readFile(mp3), untouched);  // nothing written

  chooser.answers = {{"yes"}};
  save();
  const QByteArray tag = testmedia::readFile(mp3).right(128);
  ASSERT_TRUE(tag.startsWith("TAG"));
  EXPECT_EQ(tag.mid(3, 8), QByteArray("??? Song"));
  EXPECT_EQ(tag.mid(33, 5), QByteArray("\xd8rjan"));

  // What the tag holds is saved without a question.
  const int questions = chooser.asked.size();
  c.eTitle->setText(QString::fromUtf8("Caf\xc3\xa9"));
  c.eComments->clear();
  save();
  EXPECT_EQ(chooser.asked.size(), questions);
  EXPECT_EQ(testmedia::readFile(mp3).right(128).mid(3, 5), QByteArray("Caf\xe9\0", 5));
  w.close();
}

}  // namespace

namespace {

ssize_t diskFull(int, const void*, size_t) {
  errno = ENOSPC;
  return -1;
}

// Closing on a full disk: the default list and the settings keep their old
// bytes, and the user is told, by a message and on standard error.
TEST(TFormMain, AFailedSaveAtCloseIsReportedAndLosesNothing) {
  app();
  Home h;
  QStringList many;
  for (int i = 0; i < 1000; ++i) many << h.path + QString("%1.mp3").arg(i);
  ASSERT_TRUE(PlaylistFile::write(h.path + "korvopl.m3u", many, nullptr));
  h.ini().writeString("Properties", "m3u", "korvopl.m3u");
  const QByteArray list = testmedia::readFile(h.path + "korvopl.m3u");
  auto owned = std::make_unique<ScriptedChooser>();
  ScriptedChooser& chooser = *owned;
  {
    TFormMain w(h.path, QString(), std::move(owned));
    w.show();
    w.playlistController().AddMediaOpenDialog({h.file("new.mp3")}, false);
    const QByteArray ini = testmedia::readFile(h.path + "Korvo.ini");
    AtomicFile::setWriterForTests(diskFull);
    w.close();
    AtomicFile::setWriterForTests(nullptr);
    EXPECT_EQ(testmedia::readFile(h.path + "Korvo.ini"), ini);
    ASSERT_EQ(chooser.asked.size(), 1);
    EXPECT_TRUE(chooser.asked[0].startsWith("Warning Korvo could not keep everything")) << chooser.asked[0].toStdString();
    EXPECT_TRUE(chooser.asked[0].contains("korvopl.m3u"));
  }
  EXPECT_EQ(testmedia::readFile(h.path + "korvopl.m3u"), list);
}

}  // namespace

namespace {

// The main window shown with the Default skin, for the panel-switch tests.
class TFormMainPanels : public ::testing::Test {
 protected:
  void SetUp() override {
    app();
    if (!h.skin("Default", "Default")) GTEST_SKIP() << "the shipped skins are not built";
    // No default-player question: these tests are about the panels.
    testmedia::writeFile(h.path + "Korvo.ini", "[Properties]\nCheckDefault=1\n");
    w = std::make_unique<TFormMain>(h.path, QString());
    w->show();
  }
  TFader& fader() { return *w->controls().Fader; }

  Home h;
  std::unique_ptr<TFormMain> w;
};

// A panel switch fades through the skin's blank picture, and the fader lets
// go of its pictures after; the toggles show their state in the panel's
// pressed picture though that picture is no longer held.
TEST_F(TFormMainPanels, APanelSwitchFadesAndTheTogglesShowTheirStateFromThePressedPicture) {
  TFormMain& w = *this->w;
  TFader& fader = this->fader();
  fader.frameIntervalMs = 0;
  const int frames = fader.framesShown;
  w.viewModes().panelSwitch(ViewMode::Prefs);
  EXPECT_GT(fader.framesShown, frames);
  EXPECT_TRUE(fader.PicFrom().isNull() && fader.PicTo().isNull() && fader.working().isNull());

  const QString dir = h.path + "KorvoSkins/Default/";
  TImage* repeat = w.controls().MMBRepeat;
  const QRect r = repeat->geometry();
  const QImage off = QImage(dir + "Prefs.bmp").convertToFormat(QImage::Format_RGB32).copy(r);
  const QImage on = QImage(dir + "PrefsPressed.bmp").convertToFormat(QImage::Format_RGB32).copy(r);
  ASSERT_NE(off, on);
  const bool initially = w.controller().RepeatOn();
  EXPECT_EQ(repeat->picture(), initially ? on : off);
  w.controller().toggleRepeat();
  EXPECT_EQ(repeat->picture(), initially ? off : on);
  w.controller().toggleRepeat();
  EXPECT_EQ(repeat->picture(), initially ? on : off);
}

// Keys typed at a panel reach only fields that panel shows: the fields
// parked outside the window (the fade speed on the main panel, the tag
// fields off the tag panel) never hold the keyboard, not when the window
// becomes active and not after a panel that showed them is left.
TEST_F(TFormMainPanels, KeysNeverGoToAFieldThePanelDoesNotShow) {
  TFormMain& w = *this->w;
  w.controls().Fader->frameIntervalMs = 0;
  QLineEdit* speed = w.controls().eBlendRate;
  QLineEdit* artist = w.controls().eArtist;
  // Typed at the window: Qt hands each key to the window's focus field.
  const auto type = [&](const char* keys) {
    for (const char* k = keys; *k; ++k) QTest::keyClick(w.windowHandle(), *k);
  };
  const QString before = speed->text();
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  EXPECT_NE(w.focusWidget(), speed);
  type("9");
  EXPECT_EQ(speed->text(), before);

  w.viewModes().panelSwitch(ViewMode::ID3);
  artist->setFocus();
  ASSERT_EQ(w.focusWidget(), artist);  // shown: clicked, it takes the keys
  const QString tag = artist->text();
  type("a");
  EXPECT_EQ(artist->text(), tag + "a");
  w.viewModes().panelSwitch(ViewMode::MainMenu);
  EXPECT_NE(w.focusWidget(), artist);
  type("xyz");
  EXPECT_EQ(artist->text(), tag + "a");
  EXPECT_EQ(speed->text(), before);

  w.viewModes().panelSwitch(ViewMode::Prefs);
  EXPECT_EQ(speed->focusPolicy(), Qt::StrongFocus);
  speed->setFocus();
  type("\b7");
  EXPECT_NE(speed->text(), before);
}

// Clicks made while a panel fades go to the newest panel at once: the fade
// is cut, nothing queues up behind it, and a close request (SIGTERM) made
// meanwhile closes the player as soon as the layout is done.
TEST_F(TFormMainPanels, ClicksAndACloseDuringAFadeDoNotPileUp) {
  TFormMain& w = *this->w;
  TFader& fader = this->fader();
  ASSERT_GT(fader.frameIntervalMs, 0);
  const int fullHalf = 25;  // frames of one half of an uncut dissolve at the default speed

  int frames = fader.framesShown;
  QTimer::singleShot(60, [&] {
    emit w.controls().btnID3->OnClick(w.controls().btnID3);
    emit w.controls().btnPrefs->OnClick(w.controls().btnPrefs);
  });
  w.viewModes().panelSwitch(ViewMode::EQ);
  QTest::qWait(100);
  EXPECT_EQ(w.viewState().mode, ViewMode::Prefs);
  EXPECT_LT(fader.framesShown - frames, fullHalf);  // cut, not run out three times over
  EXPECT_FALSE(w.skin().applying());
  EXPECT_TRUE(w.controls().btnPlay->isVisible());

  frames = fader.framesShown;
  QTimer::singleShot(60, [&] { w.closeFromSignal(); });
  w.viewModes().panelSwitch(ViewMode::EQ);
  QTest::qWait(100);
  EXPECT_FALSE(w.isVisible());
  EXPECT_LT(fader.framesShown - frames, fullHalf);
  EXPECT_EQ(h.ini().readString("Properties", "PlayerMode", ""), "EQ");  // the close sequence ran
}

}  // namespace

namespace {

int savesStarted = 0;
ssize_t countingWriter(int fd, const void* data, size_t size) {
  if (::lseek(fd, 0, SEEK_CUR) == 0) ++savesStarted;  // a new file's first bytes
  return ::write(fd, data, size);
}
ssize_t failHalfWay(int fd, const void* data, size_t size) {
  if (::lseek(fd, 0, SEEK_CUR) > 0) {
    errno = ENOSPC;
    return -1;
  }
  return ::write(fd, data, size / 2);
}

// The close writes Korvo.ini once, all its keys together: a failure in the
// middle of that save leaves every key as it was, never some new and some
// old.
TEST(TFormMain, TheCloseSavesTheSettingsOnceAndWhole) {
  app();
  Home h;
  h.ini().writeString("Properties", "m3u", "korvopl.m3u");
  for (const bool fail : {false, true}) {
    auto owned = std::make_unique<ScriptedChooser>();
    TFormMain w(h.path, QString(), std::move(owned));
    w.show();
    w.playlistController().AddMediaOpenDialog({h.file("a.mp3")}, false);
    w.controller().toggleShuffle();
    w.controller().toggleRepeat();
    const QByteArray before = testmedia::readFile(h.path + "Korvo.ini");
    savesStarted = 0;
    AtomicFile::setWriterForTests(fail ? failHalfWay : countingWriter);
    w.close();
    AtomicFile::setWriterForTests(nullptr);
    if (!fail) {
      EXPECT_EQ(savesStarted, 3);  // korvopl.m3u, Korvo.ini and KorvoMixer.ini, once each
      EXPECT_EQ(h.ini().readString("Properties", "Shuf", ""), "1");
    } else {
      EXPECT_EQ(testmedia::readFile(h.path + "Korvo.ini"), before);
    }
  }
}

}  // namespace
