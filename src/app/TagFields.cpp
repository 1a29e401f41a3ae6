/*
 * Carries tag text between the edit boxes and the track panel, which does the actual file work.
 * Filling copies panel to boxes; saving copies boxes to panel, asks about characters the tag
 * cannot hold, then writes. Failures leave as a signal carrying the text.
 */
#include "app/TagFields.h"

#include <QLineEdit>

#include "controls/TClearButton.h"
#include "mediainfo/TrackPanel.h"

// The controls and the panel are kept by reference, so both must outlive this object.
TagFields::TagFields(const MainControls& controls, TrackPanel& panel, std::function<bool(const QString&)> confirm,
                     QObject* parent)
    : QObject(parent), c_(controls), panel_(panel), confirm_(std::move(confirm)) {
  connect(c_.CLBSaveTag, &TClearButton::OnClick, this, &TagFields::CLBSaveTagClick);
  connect(c_.CLBRemoveTag, &TClearButton::OnClick, this, &TagFields::CLBRemoveTagClick);
}

// Overwrites whatever was typed in the boxes and not yet saved.
void TagFields::fill() {
  const TrackPanel& t = panel_;
  const std::pair<QLineEdit*, QString> fields[] = {{c_.eFileName, t.eFileName}, {c_.eTitle, t.eTitle},
                                                   {c_.eArtist, t.eArtist},     {c_.eAlbum, t.eAlbum},
                                                   {c_.eYear, t.eYear},         {c_.eComments, t.eComments},
                                                   {c_.eGenre, t.eGenre}};
  for (const auto& [edit, text] : fields) edit->setText(text);
}

void TagFields::CLBSaveTagClick() {
  // Copied before the check below, which takes no arguments and so judges the panel's own fields.
  // The file name is not copied back.
  panel_.eTitle = c_.eTitle->text();
  panel_.eArtist = c_.eArtist->text();
  panel_.eAlbum = c_.eAlbum->text();
  panel_.eYear = c_.eYear->text();
  panel_.eComments = c_.eComments->text();
  panel_.eGenre = c_.eGenre->text();
  // The tag holds Latin-1 only: the user decides, before the file changes,
  // whether what it cannot hold may become "?".
  if (const QStringList lost = panel_.unheldCharacters(); !lost.isEmpty()) {
    const QString question =
        "The ID3v1 tag holds only Western European letters. Saved, these characters would become \"?\":\n\n" +
        lost.join('\n') + "\n\nSave the tag anyway?";
    // With no confirm function the answer counts as no. The panel keeps the typed text, and
    // neither signal is sent.
    if (!confirm_ || !confirm_(question)) return;
  }
  QString error;
  if (!panel_.CLBSaveTagClick(&error)) emit failed(error);
  // Sent after a failed write too, following the error.
  emit tagChanged();
}

void TagFields::CLBRemoveTagClick() {
  QString error;
  const bool ok = panel_.CLBRemoveTagClick(&error);
  for (QLineEdit* e : c_.tagFields()) e->clear();
  if (!ok) emit failed(error);
  emit tagChanged();
}
