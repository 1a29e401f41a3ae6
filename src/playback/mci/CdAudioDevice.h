#pragma once

#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <memory>

#include "playback/mci/MciDevice.h"

// The "cdaudio" device: the audio tracks of the disc in a CD drive, or of a
// disc image (.cue, .toc), read with libcdio and checked with cdio-paranoia,
// on "CD Audio". The drive is opened read-only and never locked, so other
// programs can use it and the tray still opens.
//
// A CD item in the playlist is "<drive>/TrackNN.cda": the drive (a device
// such as /dev/sr0, or an image file) and the track's number. An item whose
// drive part names nothing that is there (a list from another machine,
// "D:\Track05.cda") plays from the drive of this machine: KORVO_CDROM, else
// the system's default drive.
namespace CdAudioDevice {

// The track number of a CD item: "Track" + digits + ".cda" (any case) as
// its file name; 0 when the name is not one.
int trackNumber(const QString& path);
bool isTrackName(const QString& path);
// The item path of track n of drive.
QString itemPath(const QString& drive, int track);
// The drive an item plays from: its own drive part when that is there,
// else KORVO_CDROM, else the default drive ("" when there is none).
QString driveFor(const QString& path, const QProcessEnvironment& env);
QString defaultDrive(const QProcessEnvironment& env);

// The numbers of the audio tracks of the disc in drive; empty with *error
// ("no disc in the drive", ...).
QList<int> audioTracks(const QString& drive, QString* error);
// The items of the audio tracks of the disc in drive, in order; empty with
// *error. (The registry's items of a medium.)
QStringList trackItems(const QString& drive, QString* error);
// The drive ADD → Audio CD reads: KORVO_CDROM, else the system's default.
QString defaultDriveHere();
// Whether the disc in the item's drive has its track. A drive that cannot
// be read says yes: starting the item then tells the user why.
bool trackExists(const QString& path);

// Opens the disc for playing; null with *error.
std::unique_ptr<MciDevice> open(const QString& drive, QString* error);

}  // namespace CdAudioDevice
