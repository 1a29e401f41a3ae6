/*
 * Builds a fixed-size dialog of three text tabs, a search row and a bottom row, and sends its
 * searches and links to the desktop's browser. The constructor makes and wires everything; buttons
 * act through their clicked signals, while the search field and the two link labels act through
 * the dialog's event filter. The page addresses come from WebPages, made from the site text kept
 * at construction. Showing the dialog centres it, and hiding it brings back the first tab.
 */
#include "ui/TFormAbout.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include "ui/WebPages.h"

namespace {

QTextEdit* readOnlyText(const QString& name, QWidget* parent) {
  auto* t = new QTextEdit(parent);
  t->setObjectName(name);
  t->setReadOnly(true);
  return t;
}

// The text is escaped because the underline tag makes the label read it as rich text; a bare "<"
// or "&" would be taken as markup. The label itself does not react to clicks: the dialog's event
// filter does that.
QLabel* link(const QString& name, const QString& text, QWidget* parent) {
  auto* l = new QLabel(QStringLiteral("<u>%1</u>").arg(text.toHtmlEscaped()), parent);
  l->setObjectName(name);
  l->setCursor(Qt::PointingHandCursor);
  return l;
}

}  // namespace

// The body must read site_, not site, whose text has been moved away. Widgets made here have a
// parent, which deletes them, so the member pointers need no delete.
TFormAbout::TFormAbout(QString site, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::WindowStaysOnTopHint),
      site_(std::move(site)) {
  setObjectName("FormAbout");
  setWindowTitle("Korvo Multimedia Player");
  setFixedSize(510, 312);
  auto* v = new QVBoxLayout(this);

  TabbedSheet = new QTabWidget(this);
  TabbedSheet->setObjectName("TabbedSheet");
  reDocumentation = readOnlyText("reDocumentation", TabbedSheet);
  // Plain text, so the quotes and line breaks show as they are; each empty entry becomes a blank
  // line.
  reDocumentation->setPlainText(documentation().join('\n'));
  TabbedSheet->addTab(reDocumentation, "Documentation");
  reContactInfo = readOnlyText("reContactInfo", TabbedSheet);
  const QString web = site_.toHtmlEscaped();
  // Both %1 marks take the same escaped address. The second is followed directly by "issues", so
  // the address must end with "/": "site/" gives "site/issues".
  reContactInfo->setHtml(QStringLiteral("<p align=\"center\">Korvo Multimedia Player<br><br>The Korvo developers<br><br>"
                                        "Web: %1<br>Bugs and ideas: %1issues<br>Mail: korvo@example.org</p>")
                             .arg(web));
  TabbedSheet->addTab(reContactInfo, "Contact Info");
  reCredits = readOnlyText("reCredits", TabbedSheet);
  reCredits->setPlainText(
      "Korvo is written by its developers with Qt 6 and plays through:\n"
      "libmpg123 (MPEG audio), libcurl (streams), FFmpeg (VQF), libopenmpt and libarchive (modules),\n"
      "libsndfile (WAV), FluidSynth with the TimGM6mb sound font (MIDI), libcdio (audio CDs),\n"
      "SDL2 (sound output) and libsoxr (resampling).\n\n"
      "Thanks to everyone who makes these libraries and the skins' artists.");
  TabbedSheet->addTab(reCredits, "Credits");
  v->addWidget(TabbedSheet, 1);

  auto* searchRow = new QHBoxLayout();
  eQuery = new QLineEdit(this);
  eQuery->setObjectName("eQuery");
  // The filter sees the field's keys before the field does, which lets Enter start a search
  // instead of passing on to the dialog.
  eQuery->installEventFilter(this);
  btnSearch = new QPushButton("Search MP3s", this);
  btnSearch->setObjectName("btnSearch");
  urlSearchPage = link("urlSearchPage", "(Powered by...)", this);
  searchRow->addWidget(eQuery, 1);
  searchRow->addWidget(btnSearch);
  searchRow->addWidget(urlSearchPage);
  v->addLayout(searchRow);

  auto* bottom = new QHBoxLayout();
  urlHomePage = link("urlHomePage", "Check For Updates " + site_, this);
  urlHomePage->setWordWrap(true);
  Label8 = new QLabel(kVersion, this);
  Label8->setObjectName("Label8");
  Label8->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  btnOK = new QPushButton("&OK", this);
  btnOK->setObjectName("btnOK");
  QFont bold = btnOK->font();
  bold.setBold(true);
  btnOK->setFont(bold);
  bottom->addWidget(urlHomePage, 1);
  bottom->addWidget(Label8);
  bottom->addWidget(btnOK);
  v->addLayout(bottom);

  // Enter belongs to the search field alone; no button is pressed by it.
  for (QPushButton* b : {btnSearch, btnOK}) b->setAutoDefault(false);
  connect(btnSearch, &QPushButton::clicked, this, &TFormAbout::btnSearchClick);
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  // Without these two filters the links would look clickable but do nothing.
  urlSearchPage->installEventFilter(this);
  urlHomePage->installEventFilter(this);
}

// One entry is one line of the tab, so a sentence split over two entries breaks there. Being
// static, it can be read without making the box.
QStringList TFormAbout::documentation() {
  const QString q = QStringLiteral("\"");
  return {"Korvo Multimedia Player Documentation",
          "",
          "Corner Mode:",
          "When you click this button, it will enter " + q + "Corner Mode" + q +
              " - Double click to return Korvo to it's normal ",
          "state.",
          "",
          "Bullet Mode:",
          "When you click this button, it will enter " + q + "Bullet Mode" + q +
              " - Double click to return Korvo to it's normal state.",
          "",
          "Play Mode:",
          "Repeat(Toggle), Shuffle(Toggle).",
          "",
          "Always On Top:",
          "Option to keep Korvo above all other windows, for easy access.",
          "",
          "Fade Speed:",
          "Controls the speed of the fading from one lcd menu to another."};
}

// The query goes over as typed, empty or not; WebPages::search makes the address from it.
void TFormAbout::btnSearchClick() { QDesktopServices::openUrl(WebPages::search(site_, eQuery->text())); }
void TFormAbout::urlSearchPageClick() { QDesktopServices::openUrl(WebPages::searchProvider(site_)); }
void TFormAbout::urlHomePageClick() { QDesktopServices::openUrl(WebPages::home(site_)); }

// Watches three widgets: the search field for Enter, the two labels for a left click. The event's
// type is tested before each cast, since the cast itself checks nothing.
bool TFormAbout::eventFilter(QObject* watched, QEvent* e) {
  if (watched == eQuery && e->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // Going through the button keeps one path for key and mouse: clicked leads to
      // btnSearchClick() either way.
      btnSearch->click();
      // The key ends here; passed on, it would reach the field and could go on to the dialog.
      return true;
    }
  }
  // Links act when the button is let go, not when it is pressed, and the event still goes on to
  // the label afterwards.
  if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
    if (watched == urlSearchPage) urlSearchPageClick();
    if (watched == urlHomePage) urlHomePageClick();
  }
  return QDialog::eventFilter(watched, e);
}

// Centres on the dialog's own screen, or on the primary one when it has none, at every showing, so
// a place the user dragged it to is not kept. On a 1920 × 1080 screen at the origin the centre is
// (959, 539), less half of 510 × 312, which gives (704, 383).
void TFormAbout::showEvent(QShowEvent* e) {
  if (const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen())
    move(s->geometry().center() - QPoint(width() / 2, height() / 2));
  QDialog::showEvent(e);
}

void TFormAbout::hideEvent(QHideEvent* e) {
  // The next showing starts at the documentation again; the text in the search field is kept.
  TabbedSheet->setCurrentIndex(0);
  QDialog::hideEvent(e);
}
