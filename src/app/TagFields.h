#pragma once

#include <QObject>
#include <functional>

#include "skin/SkinnedWindows.h"

class TrackPanel;

// The tag panel's edit boxes bound to the track panel's logic: filled when
// a stream opens, read back by Save, cleared by Remove. UI thread only.
class TagFields : public QObject {
  Q_OBJECT
 public:
  // confirm: asks the user a yes-or-no question (true: go on).
  TagFields(const MainControls& controls, TrackPanel& panel, std::function<bool(const QString&)> confirm,
            QObject* parent = nullptr);

  void fill();
  void CLBSaveTagClick();
  void CLBRemoveTagClick();

 signals:
  // The file could not be changed; text says why.
  void failed(const QString& text);
  // A save or removal ran; the analysis is of the file as it is now.
  void tagChanged();

 private:
  const MainControls& c_;
  TrackPanel& panel_;
  std::function<bool(const QString&)> confirm_;
};
