/*
 * Builds the callbacks through which the desktop's media interface commands the player and reads
 * its state. Commands end in calls on the controller, the window or the bars' own handlers, while
 * the readers work out their answer from the live objects at the moment of the call. The lambdas
 * hold plain addresses of those objects, so the objects must outlive the returned hooks; the
 * MediaControlParts value itself need not, as handOff is copied.
 */
#include "app/MediaControlHooks.h"

#include <QCryptographicHash>
#include <QDBusObjectPath>
#include <QUrl>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <tuple>

#include "controls/TSlider.h"
#include "mediainfo/TrackPanel.h"
#include "playback/EngineRegistry.h"
#include "playback/PlaybackController.h"
#include "playback/PlaybackEngine.h"
#include "playback/PlayerView.h"
#include "playback/SongPosition.h"
#include "sound/VolumeControls.h"
#include "ui/TrackNameScroller.h"

Mpris::Hooks mediaControlHooks(const MediaControlParts& p) {
  Mpris::Hooks h;
  PlaybackController* c = &p.controller;
  // IsPaused() is asked first: a paused player reports that it is not playing, so the other order
  // would call play() instead of resuming. While an item sounds this does nothing.
  h.play = [c] {
    if (c->IsPaused())
      c->togglePause();
    else if (!c->IsPlaying())
      c->play();
  };
  h.pause = [c] {
    if (c->IsPlaying() && !c->IsPaused()) c->togglePause();
  };
  h.stop = [c] { c->stop(); };
  h.next = [c] { c->next(); };
  h.previous = [c] { c->previous(); };
  QWidget* w = &p.window;
  h.raise = [w] {
    w->show();
    w->raise();
    w->activateWindow();
  };
  h.quit = [w] { w->close(); };
  // An address given to the player is handled as a later launch's file.
  h.openUri = [handOff = p.handOff](const QString& uri) {
    const QUrl url(uri);
    handOff(url.isLocalFile() ? url.toLocalFile() : uri);
  };
  h.playbackStatus = [c] {
    // A paused player does not count as playing.
    return c->IsPaused() ? QStringLiteral("Paused") : c->IsPlaying() ? QStringLiteral("Playing") : QStringLiteral("Stopped");
  };
  h.metadata = [c, names = &p.trackName, position = &p.position, info = &p.mediaInfo, v2 = &p.decoderTags] {
    QVariantMap m;
    const QString path = c->StartedPath();
    // One object path per item; its name only needs to differ between items.
    const QByteArray id = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    // D-Bus allows just letters, digits and underscores between the slashes of an object path, so
    // the file path is hashed rather than inserted. Equal paths give equal ids.
    m.insert("mpris:trackid", QVariant::fromValue(QDBusObjectPath("/org/korvo/Korvo/Track/t" + QString::fromLatin1(id))));
    const TrackNameDisplay& name = names->display();
    m.insert("xesam:title", name.SavedTrackName.isEmpty() ? name.text : name.SavedTrackName);
    // An MP3's tag, once it is of the item that plays: panels show a title
    // and an artist, where the window shows the file name. The ID3v1 tag,
    // which the TAG panel edits, else the ID3v2 one.
    QString title, artist, album;
    if (!path.isEmpty() && info->FileName == path && info->Header == QLatin1String("TAG"))
      std::tie(title, artist, album) = std::tie(info->Title, info->Artist, info->Album);
    else if (!path.isEmpty() && v2->path == path)
      std::tie(title, artist, album) = std::tie(v2->title, v2->artist, v2->album);
    if (!title.isEmpty()) m.insert("xesam:title", title);
    if (!artist.isEmpty()) m.insert("xesam:artist", QStringList{artist});
    if (!album.isEmpty()) m.insert("xesam:album", album);
    if (!path.isEmpty())
      m.insert("xesam:url", EngineRegistry::isStream(path) ? path : QUrl::fromLocalFile(path).toString());
    // The key is left out for an unknown length. The cast precedes the multiplication because 32
    // bits would overflow from 4295 seconds on.
    if (const unsigned length = position->itemLengthSeconds(); length > 0)
      m.insert("mpris:length", qlonglong(length) * 1000000);
    return m;
  };
  SongPosition* position = &p.position;
  h.positionUs = [position] { return qlonglong(position->itemElapsedMs()) * 1000; };
  h.setPositionUs = [c, position, view = &p.view](qlonglong us) {
    const unsigned duration = position->itemLengthSeconds();
    if (duration == 0 || !c->IsPlaying()) return;
    // A length of 0 was turned away above, so the division holds. With a 200 second item, 50000000
    // gives 50 / 200 = 0.25, which is 250 on a bar whose maximum is 1000.
    const double fraction = std::min(1.0, double(us) / 1e6 / duration);
    view->setSeekPosition(int(fraction * view->seekMaximum()));
    position->BarSeekHorzStopTracking();
  };
  h.canSeek = [c, position] {
    const PlaybackEngine* e = c->engine(c->engineKind());
    return e && EngineRegistry::describe(e->kind()).seekable && position->itemLengthSeconds() > 0;
  };
  TSlider* bar = &p.volumeBar;
  h.volume = [bar] {
    const int max = bar->MaxValue();
    return max > 0 ? double(bar->Value()) / max : 0.0;
  };
  h.setVolume = [bar, volume = &p.volume](double v) {
    // Rounded, as truncation could lose a step: 0.29 on a maximum of 100 comes to just under 29 in
    // a double and would give 28.
    bar->setValue(int(std::lround(v * bar->MaxValue())));
    volume->BarVolHorzChange();
    volume->BarVolHorzStopTracking();
  };
  return h;
}
