#pragma once

#include <QHash>
#include <QObject>
#include <QStringList>

#include "playback/PlayQueue.h"

// The playlist: two index-aligned lists, flTempList (full paths and URLs)
// and Playlist (what the user sees), the navigation index of flTempList and
// the visible selection of Playlist. Every change touches both lists in the
// same call. An index of the paths makes the duplicate test of adding one
// item O(1). UI thread only.
class PlaylistModel : public QObject, public PlayQueue {
  Q_OBJECT
 public:
  explicit PlaylistModel(QObject* parent = nullptr);

  const QStringList& flTempList() const { return paths_; }
  const QStringList& Playlist() const { return names_; }
  int count() const override { return int(paths_.size()); }
  QString path(int i) const override { return i >= 0 && i < count() ? paths_[i] : QString(); }

  int NavigationIndex() const override { return navigation_; }
  void setNavigationIndex(int i) override;
  int selectedIndex() const { return selected_; }
  void setSelectedIndex(int i) override;

  // Exact, case-sensitive comparison of whole entries; first match or -1.
  int FindPath(const QString& path) const override;
  bool contains(const QString& path) const { return counts_.contains(path); }

  void append(const QString& path, const QString& displayName);
  // Appends many entries at once (loading a playlist file).
  void appendAll(const QStringList& paths, const QStringList& displayNames);
  void clear();
  void removeAt(int i);
  // Moves from → to in both lists and selects to; nothing when equal or -1.
  void move(int from, int to);

 signals:
  // Entries were added, removed, moved or cleared.
  void listChanged();
  void selectionChanged();

 private:
  void indexAdd(const QString& p) { ++counts_[p]; }
  void indexRemove(const QString& p);

  QStringList paths_;
  QStringList names_;
  QHash<QString, int> counts_;
  int navigation_ = -1;
  int selected_ = -1;
};
