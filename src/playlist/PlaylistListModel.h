#pragma once

#include <QAbstractListModel>

class PlaylistModel;

// The playlist window's view of the playlist: rows read from the model's
// displayed names as they are drawn, nothing copied per entry, so a list
// of a hundred thousand entries costs the view nothing per entry.
class PlaylistListModel : public QAbstractListModel {
  Q_OBJECT
 public:
  // The longest text a row shows; longer names end in an ellipsis.
  static constexpr int kMaxShownChars = 512;

  PlaylistListModel(const PlaylistModel& list, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  // The playlist changed: entries appended at the end are inserted rows,
  // the same number of entries (a move, a rename) changed rows, anything
  // else a new list.
  void refresh();

 private:
  const PlaylistModel& list_;
  int shown_ = 0;
};
