#include "app/MainView.h"

#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "controls/TEZLabel.h"
#include "controls/TSlider.h"
#include "ui/TrackNameScroller.h"
#include "ui/ViewState.h"

void MainView::updateAnalyzerTimer() { name_.update(ViewModes::isCorner(view_.mode)); }

void MainView::showError(const QString& text) {
  // Never modal: a message must not hold up playback or a close request.
  auto* box = new QMessageBox(QMessageBox::Warning, kTitle, text, QMessageBox::Ok, &window_);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setModal(false);
  // Asked for while the window is being shown (its start-up runs in its
  // show event, and a broken file named on the command line or a missing
  // skin says so there): Qt may still give the window a new X window before
  // mapping it, and a box shown now would belong to the old one, which no
  // window manager keeps it above. It waits for the window that is mapped.
  const QWindow* handle = window_.windowHandle();
  if (handle && !handle->isVisible())
    QTimer::singleShot(0, box, &QWidget::show);
  else
    box->show();
}

void MainView::setApplicationTitle(const QString& title) { window_.setWindowTitle(title); }

void MainView::ShowTrackName(const QString& text) {
  name_.ShowTrackName(text);
  if (live_) updateAnalyzerTimer();
}

void MainView::setSeekMaximum(int max) {
  c_.BarSeekHorz->setMaxValue(max);
  c_.BarSeekVert->setMaxValue(max);
}

void MainView::setSeekPosition(int value) {
  // While the user holds a seek bar the decoder's reports do not move it.
  if (c_.BarSeekHorz->Tracking() || c_.BarSeekVert->Tracking()) return;
  c_.BarSeekHorz->setValue(value);
  c_.BarSeekVert->setValue(value);
}

int MainView::seekPosition() const { return c_.BarSeekHorz->Value(); }
int MainView::seekMaximum() const { return c_.BarSeekHorz->MaxValue(); }

void MainView::setStreamInfo(const QString& kbps, const QString& khz) {
  c_.Kbps->setCaption(kbps);
  c_.Khz->setCaption(khz);
}

void MainView::setTimeCodeCaption(const QString& caption) { c_.TimeCode->setCaption(caption); }
