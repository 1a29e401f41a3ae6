#pragma once

#include <QString>

// The list the controller steps through: the playlist's paths, its
// navigation index and its visible selection. UI thread only.
class PlayQueue {
 public:
  virtual ~PlayQueue() = default;
  virtual int count() const = 0;
  virtual QString path(int i) const = 0;  // empty when out of range
  virtual int FindPath(const QString& path) const = 0;  // -1 when absent
  virtual int NavigationIndex() const = 0;
  virtual void setNavigationIndex(int i) = 0;
  virtual void setSelectedIndex(int i) = 0;
};
