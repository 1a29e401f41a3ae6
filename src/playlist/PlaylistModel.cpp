/*
 * Keeps paths, shown names and the count of each path in step, then tells listeners through
 * listChanged. Navigation and selection are valid rows or -1, and changes signal after both lists
 * agree, so a listener can read either one.
 */
#include "playlist/PlaylistModel.h"

PlaylistModel::PlaylistModel(QObject* parent) : QObject(parent) {}

void PlaylistModel::setNavigationIndex(int i) { navigation_ = (i >= 0 && i < count()) ? i : -1; }

void PlaylistModel::setSelectedIndex(int i) {
  const int v = (i >= 0 && i < count()) ? i : -1;
  if (v == selected_) return;
  selected_ = v;
  emit selectionChanged();
}

int PlaylistModel::FindPath(const QString& path) const {
  if (!contains(path)) return -1;
  return int(paths_.indexOf(path));
}

void PlaylistModel::append(const QString& path, const QString& displayName) {
  paths_.append(path);
  names_.append(displayName);
  indexAdd(path);
  emit listChanged();
}

void PlaylistModel::appendAll(const QStringList& paths, const QStringList& displayNames) {
  Q_ASSERT(paths.size() == displayNames.size());
  paths_.append(paths);
  names_.append(displayNames);
  for (const QString& p : paths) indexAdd(p);
  emit listChanged();
}

void PlaylistModel::clear() {
  paths_.clear();
  names_.clear();
  counts_.clear();
  navigation_ = -1;
  setSelectedIndex(-1);
  emit listChanged();
}

// Counts copies of a path: of two equal entries, removing one leaves 1 and contains() stays true.
// At 0 the key must go, since contains() tests for the key alone.
void PlaylistModel::indexRemove(const QString& p) {
  auto it = counts_.find(p);
  if (it == counts_.end()) return;
  if (--it.value() == 0) counts_.erase(it);
}

void PlaylistModel::removeAt(int i) {
  if (i < 0 || i >= count()) return;
  names_.removeAt(i);
  // Needs the path while it is still in the list, so it comes before paths_.removeAt.
  indexRemove(paths_[i]);
  paths_.removeAt(i);
  if (navigation_ >= count()) navigation_ = -1;
  if (selected_ >= count()) setSelectedIndex(-1);
  emit listChanged();
}

void PlaylistModel::move(int from, int to) {
  if (from == to || from < 0 || to < 0 || from >= count() || to >= count()) return;
  names_.move(from, to);
  paths_.move(from, to);
  navigation_ = to;
  selected_ = to;
  emit listChanged();
  emit selectionChanged();
}

