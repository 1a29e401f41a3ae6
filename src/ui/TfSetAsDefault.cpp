#include "ui/TfSetAsDefault.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <cstdio>

#include "playback/EngineRegistry.h"

const QStringList& TfSetAsDefault::extensions() {
  static const QStringList e = {".mp3", ".mp2", ".mp1", ".cda", ".mid", ".mod", ".vqf", ".wav", ".m3u"};
  return e;
}

TfSetAsDefault::TfSetAsDefault(ClassesRoot root, QString program, QWidget* parent)
    : QDialog(parent), root_(std::move(root)), program_(std::move(program)) {
  setWindowTitle(QStringLiteral("Set Korvo as Default Player"));
  setFixedSize(362, 125);
  // The form's colour, 10399132 with red in the low byte.
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(0x9C, 0xAD, 0x9E));
  setPalette(pal);
  setAutoFillBackground(true);

  group_ = new QGroupBox(QStringLiteral("Choose Extensions to make Korvo Default Player"), this);
  group_->setObjectName("GroupBox1");
  group_->setGeometry(8, 4, 346, 76);
  for (int i = 0; i < extensions().size(); ++i) {
    auto* b = new QCheckBox(extensions()[i], group_);
    b->setObjectName("cb" + extensions()[i].mid(1));
    b->setChecked(true);
    b->setGeometry(16 + (i / 3) * 112, 20 + (i % 3) * 17, 100, 17);
    boxes_ << b;
  }
  cbStartup = new QCheckBox(QStringLiteral("Do Not Check on Startup"), this);
  cbStartup->setObjectName("cbStartup");
  cbStartup->setGeometry(10, 94, 164, 17);
  btnDefault_ = new QPushButton(QStringLiteral("Set As Default"), this);
  btnDefault_->setObjectName("btnDefault");
  btnDefault_->setGeometry(176, 90, 106, 25);
  btnDefault_->setDefault(true);
  btnCancel_ = new QPushButton(QStringLiteral("Cancel"), this);
  btnCancel_->setObjectName("btnCancel");
  btnCancel_->setGeometry(288, 90, 66, 25);
  connect(btnDefault_, &QPushButton::clicked, this, &TfSetAsDefault::btnDefaultClick);
  connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);
}

void TfSetAsDefault::showEvent(QShowEvent* e) {
  // The layout was made for a narrower font than most desktops use: where
  // the caption needs more room, the buttons, the group and the dialog move
  // over by what is missing, so nothing is cut and nothing overlaps. Done
  // when first shown: the dialog is made at every start, and measuring its
  // caption (polishing the box, laying out text) is work most runs never
  // need.
  if (!fitted_) {
    fitted_ = true;
    const int missing = cbStartup->x() + cbStartup->sizeHint().width() + 2 - btnDefault_->x();
    if (missing > 0) {
      cbStartup->resize(cbStartup->sizeHint().width(), cbStartup->height());
      btnDefault_->move(btnDefault_->x() + missing, btnDefault_->y());
      btnCancel_->move(btnCancel_->x() + missing, btnCancel_->y());
      group_->resize(group_->width() + missing, group_->height());
      setFixedSize(width() + missing, height());
    }
  }
  QDialog::showEvent(e);
}

QCheckBox* TfSetAsDefault::box(const QString& extension) const {
  const int i = int(extensions().indexOf(extension));
  return i < 0 ? nullptr : boxes_[i];
}

void TfSetAsDefault::btnDefaultClick() {
  // The class offers every type the player takes; only the ticked
  // extensions are made its.
  QStringList failures;
  QString error;
  if (!root_.registerClass(program_, EngineRegistry::openableExtensions(), &error)) failures << error;
  for (int i = 0; i < extensions().size(); ++i)
    if (boxes_[i]->isChecked() && !root_.registerExtension(extensions()[i], &error)) failures << error;
  // What could not be written is said where a user who asks can see it;
  // the dialog closes all the same, as it always did.
  for (const QString& f : failures) std::fprintf(stderr, "korvo: Set as Default: %s\n", qPrintable(f));
  accept();
}

bool TfSetAsDefault::check() {
  bool needs = !root_.classMatches(program_);
  for (int i = 0; i < extensions().size(); ++i)
    if (!root_.extensionMatches(extensions()[i])) {
      boxes_[i]->setChecked(false);
      needs = true;
    }
  return needs;
}
