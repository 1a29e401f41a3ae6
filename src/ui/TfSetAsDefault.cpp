#include "ui/TfSetAsDefault.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionGroupBox>
#include <QStylePainter>
#include <array>
#include <cstdio>

#include "playback/EngineRegistry.h"

namespace {

// Qt's Fusion style draws a group's frame from a PNG picture, and reading
// it loads libpng and, since a plugin may claim any format, every image
// plugin with its library: half a MiB that a start asking the default-player
// question kept for the run, for one frame. This draws the same frame, line
// for line, without the picture; any other style draws its own.
class GroupBox : public QGroupBox {
 public:
  using QGroupBox::QGroupBox;

 protected:
  void paintEvent(QPaintEvent* e) override {
    if (style()->name() != QLatin1String("fusion")) return QGroupBox::paintEvent(e);
    QStylePainter p(this);
    QStyleOptionGroupBox o;
    initStyleOption(&o);
    o.subControls &= ~QStyle::SC_GroupBoxFrame;
    p.drawComplexControl(QStyle::CC_GroupBox, o);
    const int indicator = style()->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, &o, this);
    const int top = isCheckable() || !title().isEmpty() ? qMax(indicator, o.fontMetrics.height()) + 3 : 3;
    drawFrame(p, rect().adjusted(0, top, 0, 0));
  }

 private:
  // The picture's outline is a grey line a fifth opaque with rounded
  // corners, a faint shade inside it and a fainter fill; its first row and
  // column are empty.
  static void drawFrame(QPainter& p, const QRect& r) {
    const int l = r.left() + 1, t = r.top() + 1, rt = r.right(), b = r.bottom();
    if (rt - l < 6 || b - t < 6) return;
    const QColor line(0x75, 0x75, 0x75, 0x32), shade(0, 0, 0, 7);
    p.fillRect(QRect(QPoint(l + 2, t + 2), QPoint(rt - 2, b - 2)), QColor(0, 0, 0, 3));
    p.fillRect(QRect(QPoint(l + 3, t), QPoint(rt - 3, t)), line);
    p.fillRect(QRect(QPoint(l + 3, b), QPoint(rt - 3, b)), line);
    p.fillRect(QRect(QPoint(l, t + 3), QPoint(l, b - 3)), line);
    p.fillRect(QRect(QPoint(rt, t + 3), QPoint(rt, b - 3)), line);
    p.fillRect(QRect(QPoint(l + 3, t + 1), QPoint(rt - 3, t + 1)), shade);
    p.fillRect(QRect(QPoint(l + 3, b - 1), QPoint(rt - 3, b - 1)), shade);
    p.fillRect(QRect(QPoint(l + 1, t + 3), QPoint(l + 1, b - 3)), shade);
    p.fillRect(QRect(QPoint(rt - 1, t + 3), QPoint(rt - 1, b - 3)), shade);
    // Each corner: its pixels by their steps along the edges (along the
    // row, along the column) from the corner's outermost pixel.
    struct Dot {
      int along, down;
      QColor colour;
    };
    static const Dot corner[] = {
        {0, 0, QColor(0x27, 0x27, 0x27, 0x0d)}, {1, 0, QColor(0x5d, 0x5d, 0x5d, 0x34)},
        {2, 0, QColor(0x6c, 0x6c, 0x6c, 0x34)}, {0, 1, QColor(0x62, 0x62, 0x62, 0x39)},
        {1, 1, QColor(0x5a, 0x5a, 0x5a, 0x1f)}, {2, 1, QColor(0, 0, 0, 0x0a)},
        {0, 2, QColor(0x6c, 0x6c, 0x6c, 0x34)}, {1, 2, QColor(0, 0, 0, 0x09)},
    };
    for (const auto& [x, y, dx, dy] : {std::array{l, t, 1, 1}, std::array{rt, t, -1, 1}, std::array{l, b, 1, -1},
                                       std::array{rt, b, -1, -1}})
      for (const Dot& d : corner) p.fillRect(QRect(x + d.along * dx, y + d.down * dy, 1, 1), d.colour);
  }
};

}  // namespace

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

  group_ = new GroupBox(QStringLiteral("Choose Extensions to make Korvo Default Player"), this);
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
