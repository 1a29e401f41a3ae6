#include "skin/TFormSkins.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "platform/IniFile.h"
#include "skin/SkinApplier.h"
#include "skin/SkinFolders.h"

TFormSkins::TFormSkins(QString programDir, IniFile& settings, const QWidget& playlistWindow, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      programDir_(std::move(programDir)),
      settings_(settings),
      playlistWindow_(playlistWindow) {
  setWindowTitle("Korvo Skins");
  setFixedSize(199, 296);
  // The current skin, from the settings; a blank one is "Default".
  QString name = settings_.readString("Properties", "Skin", "Default");
  if (name.trimmed().isEmpty()) {
    name = "Default";
    settings_.writeString("Properties", "Skin", name);
  }
  eKorvoSkin_ = name;
}

void TFormSkins::setVisible(bool visible) {
  // The list, the buttons and the link are made when the dialog is first
  // shown: most sessions never open it, and the window comes sooner.
  if (visible) build();
  QWidget::setVisible(visible);
}

QListWidget* TFormSkins::list() {
  build();
  return lbKorvoSkins_;
}

void TFormSkins::build() {
  if (lbKorvoSkins_) return;
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  lbKorvoSkins_ = new QListWidget(this);
  lbKorvoSkins_->setObjectName("lbKorvoSkins");
  v->addWidget(lbKorvoSkins_);
  auto* panel = new QWidget(this);
  panel->setFixedHeight(53);
  auto* pv = new QVBoxLayout(panel);
  auto* row = new QHBoxLayout();
  btnOK_ = new QPushButton("&Apply Skin", panel);
  btnOK_->setObjectName("btnOK");
  auto* close = new QPushButton("&Close", panel);
  row->addWidget(btnOK_);
  row->addWidget(close);
  pv->addLayout(row);
  // The address as people write it, without its scheme: whole, it is wider
  // than the dialog and was cut off. The link opens it whole.
  const QUrl url(QString::fromLatin1(kSkinsSite));
  QString shown = url.host() + url.path();
  if (shown.startsWith(QLatin1String("www."))) shown.remove(0, 4);
  auto* site = new QLabel(QStringLiteral("<a href=\"%1\">%2</a>").arg(url.toString(), shown.toHtmlEscaped()), panel);
  site->setObjectName("Label1");
  site->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
  connect(site, &QLabel::linkActivated, this, [](const QString& url) { QDesktopServices::openUrl(QUrl(url)); });
  pv->addWidget(site);
  v->addWidget(panel);

  connect(lbKorvoSkins_, &QListWidget::currentTextChanged, this, [this](const QString& t) {
    eKorvoSkin_ = t.isEmpty() ? QStringLiteral("*.*") : t;
  });
  connect(lbKorvoSkins_, &QListWidget::itemDoubleClicked, this, &TFormSkins::lbKorvoSkinsDblClick);
  connect(btnOK_, &QPushButton::pressed, this, [this] { mouseApply_ = true; });
  connect(btnOK_, &QPushButton::clicked, this, &TFormSkins::btnOKClick);
  connect(close, &QPushButton::clicked, this, &QWidget::hide);
}

QString TFormSkins::skinName() const { return eKorvoSkin_; }

void TFormSkins::setSkinName(const QString& name) { eKorvoSkin_ = name; }

QStringList TFormSkins::listSkins(const QString& programDir) {
  return SkinFolders::names(programDir);
}

void TFormSkins::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  mouseApply_ = false;
  lbKorvoSkins_->blockSignals(true);
  lbKorvoSkins_->clear();
  lbKorvoSkins_->addItems(listSkins(programDir_));
  lbKorvoSkins_->blockSignals(false);
}

void TFormSkins::btnOKClick() {
  const QString name = eKorvoSkin_;
  // A name from the listing or the settings file; one that would leave
  // KorvoSkins is refused like a missing skin.
  if (!SkinApplier::isSafeSkinName(name) || !QFileInfo(SkinFolders::dirOf(programDir_, name) + "skin.ini").isFile()) {
    emit errorReported(SkinApplier::kMissingSkin);
    return;
  }
  if (mouseApply_) hide();
  settings_.writeString("Properties", "Skin", name);
  settings_.writeInteger("Playlist", "X", playlistWindow_.x());
  settings_.writeInteger("Playlist", "Y", playlistWindow_.y());
  emit skinChosen(name);
  if (!mouseApply_ && isVisible()) raise();
  mouseApply_ = false;
}

void TFormSkins::lbKorvoSkinsDblClick() {
  mouseApply_ = false;
  btnOKClick();
}
