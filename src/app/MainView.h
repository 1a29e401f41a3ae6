#pragma once

#include <functional>

#include "playback/PlayerView.h"
#include "skin/SkinnedWindows.h"

class QWidget;
class TrackNameScroller;
struct ViewState;

// What the playback, playlist and tag logic show on the main window: its
// title, the track name, both seek bars, the stream's rates and the time
// display. UI thread only.
class MainView : public PlayerView {
 public:
  MainView(QWidget& window, const MainControls& controls, TrackNameScroller& name, const ViewState& view)
      : window_(window), c_(controls), name_(name), view_(view) {}

  // Until the window is first shown a new name does not start the scroll
  // timer (the skin has not sized the box yet).
  void setLive() { live_ = true; }
  static constexpr const char* kTitle = "Korvo Multimedia Player";
  void updateAnalyzerTimer();

  void setApplicationTitle(const QString& title) override;
  void ShowTrackName(const QString& text) override;
  void setSeekMaximum(int max) override;
  void setSeekPosition(int value) override;
  int seekPosition() const override;
  int seekMaximum() const override;
  void setStreamInfo(const QString& kbps, const QString& khz) override;
  void setTimeCodeCaption(const QString& caption) override;
  void repaintAnalyser() override {}
  void SelectMixerLine(MixerLine line) override {
    if (selectLine_) selectLine_(line);
  }
  void showError(const QString& text) override;
  void setLineSelector(std::function<void(MixerLine)> f) { selectLine_ = std::move(f); }

 private:
  QWidget& window_;
  const MainControls& c_;
  TrackNameScroller& name_;
  const ViewState& view_;
  bool live_ = false;
  std::function<void(MixerLine)> selectLine_;
};
