#include "playlist/PlaylistListModel.h"

#include "playlist/PlaylistModel.h"

PlaylistListModel::PlaylistListModel(const PlaylistModel& list, QObject* parent)
    : QAbstractListModel(parent), list_(list), shown_(list.count()) {}

int PlaylistListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : shown_; }

QVariant PlaylistListModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= list_.count()) return {};
  const QString& name = list_.Playlist()[index.row()];
  // The view lays out every character of a row, and a list line can be
  // megabytes long: no row shows more than a wide screen has room for.
  if (name.size() > kMaxShownChars) return name.left(kMaxShownChars - 1) + QChar(0x2026);
  return name;
}

void PlaylistListModel::refresh() {
  const int n = list_.count();
  if (n > shown_ && shown_ > 0) {
    // The model told us after the fact; the rows before stayed as they were.
    beginInsertRows(QModelIndex(), shown_, n - 1);
    shown_ = n;
    endInsertRows();
  } else if (n == shown_) {
    if (n > 0) emit dataChanged(index(0), index(n - 1), {Qt::DisplayRole});
  } else {
    beginResetModel();
    shown_ = n;
    endResetModel();
  }
}
