/*
 * Copies tag text between the edit boxes and the strings held by the track panel, in whichever
 * direction the action needs. Save and Remove leave the file work to the panel and pass its error
 * text on through failed. Both then emit tagChanged, whether or not the panel succeeded.
 */
#include "app/TagFields.h"

#include <QLineEdit>

#include "controls/TClearButton.h"
#include "mediainfo/TrackPanel.h"

TagFields::TagFields(const MainControls& controls, TrackPanel& panel, QObject* parent)
    : QObject(parent), c_(controls), panel_(panel) {
  connect(c_.CLBSaveTag, &TClearButton::OnClick, this, &TagFields::CLBSaveTagClick);
  connect(c_.CLBRemoveTag, &TClearButton::OnClick, this, &TagFields::CLBRemoveTagClick);
}

void TagFields::fill() {
  const TrackPanel& t = panel_;
  const std::pair<QLineEdit*, QString> fields[] = {{c_.eFileName, t.eFileName}, {c_.eTitle, t.eTitle},
                                                   {c_.eArtist, t.eArtist},     {c_.eAlbum, t.eAlbum},
                                                   {c_.eYear, t.eYear},         {c_.eComments, t.eComments},
                                                   {c_.eGenre, t.eGenre}};
  for (const auto& [edit, text] : fields) edit->setText(text);
}

void TagFields::CLBSaveTagClick() {
  // The file name is shown by fill but not read back here.
  panel_.eTitle = c_.eTitle->text();
  panel_.eArtist = c_.eArtist->text();
  panel_.eAlbum = c_.eAlbum->text();
  panel_.eYear = c_.eYear->text();
  panel_.eComments = c_.eComments->text();
  panel_.eGenre = c_.eGenre->text();
  QString error;
  if (!panel_.CLBSaveTagClick(&error)) emit failed(error);
  emit tagChanged();
}

void TagFields::CLBRemoveTagClick() {
  QString error;
  const bool ok = panel_.CLBRemoveTagClick(&error);
  // These boxes are emptied before the result is looked at, so they go blank even when removal
  // failed.
  for (QLineEdit* e : c_.tagFields()) e->clear();
  if (!ok) emit failed(error);
  emit tagChanged();
}
