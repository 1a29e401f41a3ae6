/*
 * Couples a name painter, a scroll offset and a QTimer. The offset lives in display_ and is copied
 * to name_ for painting, so code that changes it passes it on. The timer does not scroll by
 * itself: it emits tick, and whoever receives that calls scroll for the step.
 */
#include "ui/TrackNameScroller.h"

#include <QLabel>
#include <QTimer>

#include "controls/TRDText.h"

TrackNameScroller::TrackNameScroller(TRDText* trackName, QLabel* trackName1, QObject* parent)
    : QObject(parent), name_(trackName), name1_(trackName1), timer_(new QTimer(this)) {
  display_.OffsetX = name_->width();
  timer_->setInterval(kTickMs);
  connect(timer_, &QTimer::timeout, this, &TrackNameScroller::tick);
}

void TrackNameScroller::ShowTrackName(const QString& text) {
  display_.ShowTrackName(text);
  name_->setText({text});
  name1_->setText(text);
  emit shown();
}

void TrackNameScroller::update(bool inCorner) {
  inCorner_ = inCorner;
  const bool fits = name_->textWidth() <= name_->width();
  // With scrolling switched off, as while a volume bar is dragged, the reset is skipped, so text
  // put up by placeText keeps its offset.
  if (fits && display_.TrackNameScrolling) {
    display_.OffsetX = 0;
    name_->setOffsetX(0);
  }
  const bool run = onScreen_ && !inCorner_ && (!fits || animating_);
  // Leaving early when nothing changes keeps running to real changes, and spares a ticking QTimer
  // a start(), which would begin its interval again.
  if (run == timer_->isActive()) return;
  run ? timer_->start() : timer_->stop();
  emit running(run);
}

void TrackNameScroller::stop() {
  if (!timer_->isActive()) return;
  timer_->stop();
  emit running(false);
}

bool TrackNameScroller::scroll() {
  if (name_->textWidth() <= name_->width()) return false;
  display_.scrollStep(name_->textWidth(), name_->width());
  return name_->moveTextTo(display_.OffsetX);
}

void TrackNameScroller::placeText(int offsetX) {
  display_.OffsetX = offsetX;
  name_->setOffsetX(offsetX);
}

int TrackNameScroller::textWidth() const { return name_->textWidth(); }

int TrackNameScroller::boxWidth() const { return name_->width(); }

void TrackNameScroller::setAnimating(bool on) {
  animating_ = on;
  update(inCorner_);
}

void TrackNameScroller::setOnScreen(bool on) {
  onScreen_ = on;
  update(inCorner_);
}

bool TrackNameScroller::isRunning() const { return timer_->isActive(); }
