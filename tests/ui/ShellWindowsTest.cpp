// The about box and its web pages, the tray icon's component and the
// skin's colours for menus and dialogs.
#include <QDesktopServices>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QUrl>
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/IniFile.h"
#include "support/QtApp.h"
#include "support/TestMedia.h"
#include "ui/DialogColours.h"
#include "ui/TDdhAppExt.h"
#include "ui/TFormAbout.h"
#include "ui/WebPages.h"

namespace {

// Takes the pages the player asks the desktop to open.
class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  // From here on QDesktopServices::openUrl calls open() for both schemes instead of starting a
  // browser. The handler is looked up by its name as a string, so open must stay a slot.
  UrlCatcher() {
    for (const char* scheme : {"http", "https"}) QDesktopServices::setUrlHandler(scheme, this, "open");
  }
  // The handlers are registered for the whole process, so they are taken back before this object
  // goes. Otherwise a later openUrl would call into a destroyed catcher.
  ~UrlCatcher() override {
    for (const char* scheme : {"http", "https"}) QDesktopServices::unsetUrlHandler(scheme);
  }
  QList<QUrl> opened;
 public slots:
  void open(const QUrl& url) { opened << url; }
};

// The expected addresses are this string with the page's name right behind it, so the final slash
// is part of it.
const QString kSite = "https://site.example/";

// The typed words become one query value. A bare "&" would end that value and a bare "#" would
// start a fragment, so "rock & roll #1" must arrive with %26 and %231. The accented letter goes
// out as its two UTF-8 bytes, %C3%A9.
TEST(TFormAbout, EnterSearchesWithTheWordsEncodedAndKeepsTheBoxOpen) {
  qtApp();
  UrlCatcher urls;
  TFormAbout about(kSite);
  about.show();
  struct Case {
    const char* typed;
    const char* address;
  } cases[] = {
      {"two words", "https://site.example/mp3search.cfm?DadaQuery=two%20words"},
      {"rock & roll #1", "https://site.example/mp3search.cfm?DadaQuery=rock%20%26%20roll%20%231"},
      {"caf\xc3\xa9", "https://site.example/mp3search.cfm?DadaQuery=caf%C3%A9"},
  };
  for (const Case& c : cases) {
    about.eQuery->setText(QString::fromUtf8(c.typed));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(about.eQuery, &enter);
    // An assertion that stops the test, because last() below may not be called on an empty list.
    ASSERT_FALSE(urls.opened.isEmpty()) << c.typed;
    EXPECT_EQ(urls.opened.last().toString(QUrl::FullyEncoded), c.address);
    // Decoding the query must give back what was typed, which also catches words encoded twice.
    EXPECT_EQ(urls.opened.last().query(QUrl::FullyDecoded), "DadaQuery=" + QString::fromUtf8(c.typed));
    EXPECT_TRUE(about.isVisible()) << "Enter does not close the box";
  }
  // Emptied so that the three clicks below land at indexes 0, 1 and 2. The button's own address is
  // at 0 and just counts towards the size.
  urls.opened.clear();
  about.btnSearch->click();
  // The links are driven by the release alone. The left button is the one that went up, so the set
  // of buttons still held is empty.
  sendMouse(about.urlSearchPage, QEvent::MouseButtonRelease, {2, 2}, Qt::LeftButton, Qt::NoButton);
  sendMouse(about.urlHomePage, QEvent::MouseButtonRelease, {2, 2}, Qt::LeftButton, Qt::NoButton);
  ASSERT_EQ(urls.opened.size(), 3);
  EXPECT_EQ(urls.opened[1].toString(), "https://site.example/mp3search.cfm?Powered_By=1");
  EXPECT_EQ(urls.opened[2].toString(), kSite);

  // Closed on another tab, it opens on "Documentation" again.
  about.TabbedSheet->setCurrentIndex(1);
  // The tab is read while the box is hidden, so going back to the first page has to happen on
  // closing, not on the next show.
  about.btnOK->click();
  EXPECT_FALSE(about.isVisible());
  EXPECT_EQ(about.TabbedSheet->tabText(about.TabbedSheet->currentIndex()), "Documentation");
  // Splitting at line ends must give the same list, so no documentation line may itself hold a
  // line break.
  EXPECT_EQ(about.reDocumentation->toPlainText().split('\n'), TFormAbout::documentation());
  EXPECT_EQ(TFormAbout::documentation().size(), 17);
  EXPECT_EQ(TFormAbout::documentation()[3],
            "When you click this button, it will enter \"Corner Mode\" - Double click to return Korvo to it's normal ");
  EXPECT_EQ(about.Label8->text(), "Korvo Version 2.3 (Build 1)");
}

// With nothing stored the default site is returned. A web address without a final slash gains one,
// and one that has it is kept. Another scheme or mere blanks lead back to the default.
TEST(WebPages, TheSiteIsASettingAndOnlyAWebAddressIsTaken) {
  QTemporaryDir dir;
  IniFile ini(dir.filePath("Korvo.ini"));
  EXPECT_EQ(WebPages::site(ini), WebPages::kDefaultSite);
  const struct {
    const char* stored;
    QString site;
  } cases[] = {{"http://mirror.example/korvo", "http://mirror.example/korvo/"},
               {"https://a.example/", "https://a.example/"},
               {"file:///etc/passwd", WebPages::kDefaultSite},
               {"javascript:alert(1)", WebPages::kDefaultSite},
               {"   ", WebPages::kDefaultSite}};
  for (const auto& c : cases) {
    // The same key is overwritten through the same IniFile on each round, so site() has to read
    // the present value and not keep an earlier answer.
    ini.writeString("Properties", "WebSite", c.stored);
    EXPECT_EQ(WebPages::site(ini), c.site) << c.stored;
  }
}

TEST(TDdhAppExt, OneAnApplicationAShortHintAndTheIconsClicks) {
  qtApp();
  QWidget main;
  TDdhAppExt tray(&main);
  // The first component is still alive, so the constructor must throw. EXPECT_THROW looks at the
  // type alone, and the attempt after it reads the message.
  EXPECT_THROW(TDdhAppExt second(&main), std::logic_error);
  try {
    TDdhAppExt third(&main);
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "Duplicated DdhAppExt component");
  }
  EXPECT_EQ(tray.TrayHint(), "Korvo MP3 Player");
  // Of 70 characters the first 63 remain.
  tray.setTrayHint(QString(70, 'x'));
  EXPECT_EQ(tray.TrayHint(), QString(63, 'x'));

  QMenu popup;
  popup.addAction("entry");
  tray.setTrayPopup(&popup);
  int defaults = 0;
  QObject::connect(&tray, &TDdhAppExt::OnTrayDefault, [&] { ++defaults; });
  // The activation reasons are passed in by hand, so the test does not depend on a desktop that
  // has a tray.
  tray.activated(QSystemTrayIcon::Trigger);
  tray.activated(QSystemTrayIcon::MiddleClick);
  EXPECT_EQ(defaults, 0) << "single clicks do nothing";
  EXPECT_FALSE(popup.isVisible());
  tray.activated(QSystemTrayIcon::DoubleClick);
  EXPECT_EQ(defaults, 1);
  tray.activated(QSystemTrayIcon::Context);
  EXPECT_TRUE(popup.isVisible());
  popup.hide();
  {
    // The menu is deleted while it is still set as the popup. The tray does not own it and must
    // notice that it is gone. The right click afterwards has no menu to show and has to pass
    // quietly.
    auto* gone = new QMenu;
    tray.setTrayPopup(gone);
    delete gone;
  }
  EXPECT_EQ(tray.TrayPopup(), nullptr) << "a destroyed menu is forgotten";
  tray.activated(QSystemTrayIcon::Context);
}

// The first colour is the background and the second the text, and the highlight exchanges the two.
// When they are too close, the text becomes white on a dark background (20 against 25) and black
// on a light one (240 against 230).
TEST(DialogColours, TheSkinsColoursWithTextThatCanBeRead) {
  const QPalette dark = DialogColours::paletteFor(QColor(10, 30, 20), QColor(80, 220, 120));
  EXPECT_EQ(dark.color(QPalette::Window), QColor(10, 30, 20));
  EXPECT_EQ(dark.color(QPalette::WindowText), QColor(80, 220, 120));
  EXPECT_EQ(dark.color(QPalette::Highlight), QColor(80, 220, 120));
  EXPECT_EQ(dark.color(QPalette::HighlightedText), QColor(10, 30, 20));
  EXPECT_NE(dark.color(QPalette::Disabled, QPalette::Text), dark.color(QPalette::Active, QPalette::Text));
  // Text the colour of the background would not be seen.
  EXPECT_EQ(DialogColours::paletteFor(QColor(20, 20, 20), QColor(25, 25, 25)).color(QPalette::Text), QColor(Qt::white));
  EXPECT_EQ(DialogColours::paletteFor(QColor(240, 240, 240), QColor(230, 230, 230)).color(QPalette::Text),
            QColor(Qt::black));
}

}  // namespace

#include "ShellWindowsTest.moc"
