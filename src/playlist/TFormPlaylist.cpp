/*
 * Wires the playlist window's widgets to the playlist model, the controller and the settings. User
 * actions go out through adder_, or straight to model_ for selection and reordering; the model's
 * signals come back to refresh the rows and the current row. The slider runs from a negative
 * minimum up to 0, so its value is the list's scroll position negated, and the two keep each other
 * in step. The window's place travels through the settings: closeEvent stores it and showEvent
 * reads it back.
 */
#include "playlist/TFormPlaylist.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QScrollBar>

#include "controls/TClearButton.h"
#include "controls/TSlider.h"
#include "platform/Desktop.h"
#include "platform/IniFile.h"
#include "playback/EngineRegistry.h"
#include "playlist/PlaylistController.h"
#include "playlist/PlaylistListModel.h"
#include "playlist/PlaylistModel.h"
#include "skin/TNKImageForm.h"
#include "ui/WindowHints.h"
#include "ui/FileChooser.h"

TFormPlaylist::TFormPlaylist(PlaylistModel& model, PlaylistController& adder, IniFile& settings,
                             const Desktop& desktop, FileChooser& chooser, const QWidget& mainWindow, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      model_(model),
      adder_(adder),
      settings_(settings),
      desktop_(desktop),
      chooser_(chooser),
      mainWindow_(mainWindow),
      c_(PlaylistControls::create(this)) {
  setWindowTitle("Korvo Playlist");
  WindowHints::keepOffTaskbar(*this);
  setAcceptDrops(true);
  c_.iPlayList->Loaded();
  QListView* list = c_.Playlist;
  rows_ = new PlaylistListModel(model_, this);
  // setModel gives the view a new selection model, so it must run before currentRowChanged is
  // connected further down; a connection made earlier would stay with the old one.
  list->setModel(rows_);
  // Rows are moved by eventFilter through model_.move, so the view's own drag and drop stays off.
  list->setDragDropMode(QAbstractItemView::NoDragDrop);
  // Both need the filter: keys arrive at the list itself, mouse events at its viewport.
  list->installEventFilter(this);
  list->viewport()->installEventFilter(this);

  // Files, folders and URLs added from this menu pass play as false; btnLoadClick passes true.
  pmAdd_ = new QMenu(this);
  pmAdd_->addAction("&Files", this, [this] {
    adder_.AddMediaOpenDialog(chooser_.chooseMedia(this), false);
  });
  pmAdd_->addAction("&Directory", this, [this] {
    const QString dir = chooser_.chooseDirectory(this);
    if (!dir.isEmpty()) adder_.AddMediaDirectory(dir, false);
  });
  pmAdd_->addAction("&Url", this, [this] {
    if (const std::optional<QString> url = chooser_.chooseUrl(this)) adder_.AddMediaUrl(*url, false, true);
  });
  pmAdd_->addAction("Audio &CD", this, [this] {
    adder_.AddMediaAudioCd(EngineRegistry::defaultMediumDrive());
  });
  pmDelete_ = new QMenu(this);
  pmDelete_->addAction("&Selected", this, [this] { adder_.menuDeleteSelectedClick(); });
  pmDelete_->addAction("&All", this, [this] { adder_.All1Click(); });

  connect(c_.btnAdd, &TClearButton::OnClick, this, &TFormPlaylist::btnAddClick);
  connect(c_.btnDelete, &TClearButton::OnClick, this, &TFormPlaylist::btnDeleteClick);
  connect(c_.btnLoad, &TClearButton::OnClick, this, &TFormPlaylist::btnLoadClick);
  connect(c_.btnSave, &TClearButton::OnClick, this, &TFormPlaylist::btnSaveClick);
  connect(c_.btnClose, &TClearButton::OnClick, this, &TFormPlaylist::toggle);
  // Slider value -7 scrolls the list to 7, and the connection below sets the slider to -7 again.
  // The circle ends there, because QScrollBar emits valueChanged only when its value differs.
  connect(c_.SliderPlaylist, &TSlider::OnChange, this, [this] {
    c_.Playlist->verticalScrollBar()->setValue(std::abs(c_.SliderPlaylist->Value()));
  });
  // However the list scrolls (the wheel, the keys, a jump to the playing
  // item), the slider shows where it stands.
  connect(list->verticalScrollBar(), &QScrollBar::valueChanged, this,
          [this](int top) { c_.SliderPlaylist->setValue(-top); });
  c_.SliderPlaylist->installEventFilter(this);
  // Handles only changes that start in the view: syncing_ marks those made by showSelection. The
  // model gets the row before PlaylistClick runs, so the controller finds the new selection in
  // place.
  connect(list->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& now) {
    const int row = now.row();
    if (syncing_ || row == model_.selectedIndex()) return;
    model_.setSelectedIndex(row);
    adder_.PlaylistClick();
  });
  connect(list, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
    if (i.isValid()) adder_.PlayListDblClick();
  });
  connect(&model_, &PlaylistModel::listChanged, this, &TFormPlaylist::refreshList);
  // When the model reports back a row the user just clicked, the view already stands on it and is
  // left alone.
  connect(&model_, &PlaylistModel::selectionChanged, this, [this] {
    if (c_.Playlist->currentIndex().row() != model_.selectedIndex()) showSelection();
  });
  connect(&adder_, &PlaylistController::PlayListChange, this, &TFormPlaylist::PlayListChange);

  // A right press ends a drag under way before asking for the menu, so later moves do not shift
  // the window.
  connect(c_.iPlayList, &TNKImageForm::mousePressed, this, [this](QMouseEvent* e) {
    if (e->button() == Qt::RightButton) {
      drag_.active = false;
      emit mainMenuRequested(QPoint(int(e->position().x()) + x() + 54, int(e->position().y()) + y()));
      return;
    }
    // The grab point is kept in window coordinates, which is what dragStep compares the pointer
    // with.
    drag_ = Drag{true, true, true, PlaylistDocked, e->position().toPoint()};
  });
  connect(c_.iPlayList, &TNKImageForm::mouseMoved, this, [this](QMouseEvent* e) {
    if (!drag_.active) return;
    drag_.docked = PlaylistDocked;
    move(dragStep(drag_, pos(), size(), e->position().toPoint(), desktop_.workArea(), mainWindow_.frameGeometry()));
    PlaylistDocked = drag_.docked;
  });
  connect(c_.iPlayList, &TNKImageForm::mouseReleased, this, [this] { drag_.active = false; });
}

// The rows must be brought up to date first: a reset in refresh leaves the view without a current
// row, and showSelection can only select rows that rows_ already counts.
void TFormPlaylist::refreshList() {
  rows_->refresh();
  showSelection();
}

void TFormPlaylist::showSelection() {
  // The model's selection shown, not a click of the user's.
  syncing_ = true;
  const int i = model_.selectedIndex();
  // rows_ learns of a change only in refreshList, so the model's selection may briefly lie beyond
  // its rows; the view then has no current row until the next refresh.
  if (i >= 0 && i < rows_->rowCount())
    c_.Playlist->setCurrentIndex(rows_->index(i));
  else
    c_.Playlist->setCurrentIndex(QModelIndex());
  syncing_ = false;
}

int TFormPlaylist::visibleRows() const {
  // An empty list has no row to measure (sizeHintForRow gives -1), so 13 stands in and the divisor
  // is never zero. A viewport 200 high then holds 200 / 13 = 15 whole rows.
  const int rowHeight = std::max(1, c_.Playlist->sizeHintForRow(0) > 0 ? c_.Playlist->sizeHintForRow(0) : 13);
  return c_.Playlist->viewport()->height() / rowHeight;
}

// 30 items in 20 rows give {true, -10}, 20 in 20 give {false, 0}. With fewer items than rows the
// minimum turns positive, so it is meaningful only when visible is true.
TFormPlaylist::SliderRange TFormPlaylist::sliderRange(int count, int rows) {
  return {count > rows, -(count - rows)};
}

// Also scrolls back to the first row whenever the slider is needed. When all items fit, it returns
// early and the hidden slider keeps its old range.
void TFormPlaylist::PlayListChange() {
  const SliderRange r = sliderRange(model_.count(), visibleRows());
  TSlider* s = c_.SliderPlaylist;
  s->setVisible(r.visible);
  if (!r.visible) return;
  // The slider refuses a range narrower than one increment: the minimum
  // goes down first, then the maximum (100 at creation) comes to 0.
  s->setMinValue(std::min(r.minimum, -1));
  s->setMaxValue(0);
  s->setValue(0);
  c_.Playlist->verticalScrollBar()->setValue(0);
}

// The pointer is relative to the window, so while the window follows, the distance from the grab
// point falls back to zero after each move. On an axis that is stuck the window stays put and the
// distance grows; beyond 10 the follow flag is set again and the next step moves the window.
QPoint TFormPlaylist::dragStep(Drag& d, QPoint pos, QSize size, QPoint pointer, const QRect& wa, const QRect& m) {
  if (!d.active) return pos;
  int left = pos.x(), top = pos.y();
  const int dx = pointer.x() - d.grab.x(), dy = pointer.y() - d.grab.y();
  if (d.followX) left += dx;
  if (d.followY) top += dy;
  // Edges are computed as start plus size because QRect::right() and bottom() lie one pixel short
  // of that.
  const int waRight = wa.left() + wa.width(), waBottom = wa.top() + wa.height();
  const int w = size.width(), h = size.height();
  // An edge catches from less than 10 pixels away: with the work area's top at 0, a window dragged
  // to 7 is put at 0. Release needs a pull of at least 11, which lands outside this zone, so the
  // edge does not catch it again at once.
  if (wa.top() - 10 < top && top < wa.top() + 10) {
    top = wa.top();
    d.followY = std::abs(dy) > 10;
  }
  if (wa.left() - 10 < left && left < wa.left() + 10) {
    left = wa.left();
    d.followX = std::abs(dx) > 10;
  }
  if (waRight - w - 10 < left && left < waRight - w + 10) {
    left = waRight - w;
    d.followX = std::abs(dx) > 10;
  }
  // The work area's bottom wins over the main window: the early return skips docking and leaves
  // d.docked as it came in.
  if (waBottom - h - 10 < top && top < waBottom - h + 10) {
    top = waBottom - h;
    d.followY = std::abs(dy) > 10;
    return {left, top};
  }
  // Docking needs some horizontal overlap. With the main window at 100, 300 wide, and this one 200
  // wide, left must lie between -99 and 399.
  const int mBottom = m.top() + m.height();
  if (mBottom - 10 < top && top < mBottom + 10 && m.left() - w < left && left < m.left() + m.width()) {
    top = mBottom;
    d.followY = std::abs(dy) > 10;
    d.docked = !d.followY;
  }
  // Centres the window under the main one: left 100, width 500 and w 300 give c = 100 + 250 - 150
  // = 200. A pull over 10 on either axis frees it sideways.
  const int c = m.left() + m.width() / 2 - w / 2;
  if (c - 10 < left && left < c + 10 && mBottom - 10 < top && top < mBottom + 10) {
    left = c;
    d.followX = std::abs(dx) > 10 || std::abs(dy) > 10;
  }
  return {left, top};
}

void TFormPlaylist::follow(const ViewModeSwitcher::Playlist& p, bool wasDocked) {
  PlaylistDocked = p.docked;
  // Either state is enough, so the step that makes or breaks the docking still moves the window.
  if (wasDocked || p.docked) move(p.pos);
}

std::optional<QPoint> TFormPlaylist::placeToKeep() const {
  // A hidden window still at 0,0 counts as never placed.
  if (isVisible() || !pos().isNull()) return pos();
  return std::nullopt;
}

void TFormPlaylist::toggle() {
  if (isVisible()) {
    close();
  } else {
    show();
  }
  // Cleared only now because showEvent, which runs inside show(), still reads it.
  PlaylistDocked = false;
  settings_.writeBool("Properties", "Playlist", isVisible());
}

void TFormPlaylist::showEvent(QShowEvent* e) {
  emit showing();
  QWidget::showEvent(e);
  const QRect wa = desktop_.workArea();
  const int waRight = wa.left() + wa.width(), waBottom = wa.top() + wa.height();
  const int left = settings_.readInteger("Playlist", "X", waRight / 2 - width() / 2);
  const int top = settings_.readInteger("Playlist", "Y", waBottom / 2 - height() / 2);
  move(left, top);
  const bool inside = left >= wa.left() && top >= wa.top() && left + width() <= waRight && top + height() <= waBottom;
  // A window not wholly inside the work area goes to its top left corner, unless it is docked,
  // where its place depends on the main window.
  if (!inside && !PlaylistDocked) move(wa.topLeft());
  raise();
  PlayListChange();
}

void TFormPlaylist::closeEvent(QCloseEvent* e) {
  settings_.writeInteger("Playlist", "X", x());
  settings_.writeInteger("Playlist", "Y", y());
  QWidget::closeEvent(e);
}

void TFormPlaylist::btnAddClick() {
  pmAdd_->popup(underButton(c_.btnAdd));
}

void TFormPlaylist::btnDeleteClick() { pmDelete_->popup(underButton(c_.btnDelete)); }

void TFormPlaylist::btnLoadClick() {
  const QString file = chooser_.choosePlaylist(this);
  if (!file.isEmpty()) adder_.AddMediaOpenDialog({file}, true);
}

void TFormPlaylist::btnSaveClick() {
  const QString name = chooser_.choosePlaylistToSave(this, SaveDir);
  if (name.isEmpty()) return;
  QString file = name;
  // "mix" becomes "mix.pls", the ending by which PlaylistFile::write chooses the PLS layout;
  // "mix.m3u" is kept.
  if (QFileInfo(file).suffix().isEmpty()) file += ".pls";
  SaveDir = QFileInfo(file).absolutePath();
  QString error;
  if (!adder_.savePlaylist(file, &error)) {
    QMessageBox::warning(this, "Korvo Playlist", QStringLiteral("Cannot save %1: %2").arg(file, error));
    return;
  }
  // Reached only after a successful save, so the setting and the controller change together and a
  // failed save leaves both on the previous file.
  settings_.writeString("Properties", "m3u", file);
  adder_.setPlaylistFile(file);
}

void TFormPlaylist::dragEnterEvent(QDragEnterEvent* e) {
  if (e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void TFormPlaylist::dropEvent(QDropEvent* e) {
  for (const QUrl& u : e->mimeData()->urls())
    if (u.isLocalFile()) adder_.AddDroppedFile(u.toLocalFile());
  PlayListChange();
}

bool TFormPlaylist::eventFilter(QObject* o, QEvent* e) {
  QListView* list = c_.Playlist;
  if (o == c_.SliderPlaylist && e->type() == QEvent::Wheel) {
    // The wheel over the scroll bar scrolls the list, as over the list.
    QApplication::sendEvent(list->viewport(), e);
    // Handled here, so the slider does not act on the wheel too; it moves when the list's scroll
    // bar reports its new value.
    return true;
  }
  if (o == list && e->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      adder_.PlayListDblClick();
      PlayListChange();
      return true;
    }
    if (key == Qt::Key_Delete) {
      adder_.menuDeleteSelectedClick();
      PlayListChange();
      return true;
    }
  } else if (o == list && e->type() == QEvent::KeyRelease) {
    // The slider follows keyboard scrolling.
    c_.SliderPlaylist->setValue(-list->verticalScrollBar()->value());
  } else if (o == list->viewport()) {
    // Only a drag that starts on an item moves it, to the item under the
    // pointer; a press on the empty space below the list moves nothing.
    const auto rowAt = [list, e] { return list->indexAt(static_cast<QMouseEvent*>(e)->position().toPoint()).row(); };
    // rowAt casts the event to a mouse event, so it may be called only once the type is known; the
    // viewport also receives paint and other events here.
    if (e->type() == QEvent::MouseButtonPress) {
      dragSource_ = static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton ? rowAt() : -1;
    } else if (e->type() == QEvent::MouseMove && dragSource_ >= 0) {
      const int to = rowAt();
      if (to >= 0 && to != dragSource_) {
        model_.move(dragSource_, to);
        // The item now sits at row to, and the next move must start there: dragging from row 2 to
        // 4 runs move(2, 3), then move(3, 4).
        dragSource_ = to;
      }
    } else if (e->type() == QEvent::MouseButtonRelease) {
      dragSource_ = -1;
    }
  }
  return QWidget::eventFilter(o, e);
}
