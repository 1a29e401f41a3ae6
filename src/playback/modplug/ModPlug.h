#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <cstdint>

class DeviceUse;
class Mixer;

// Our own ModPlug_ functions: the calls the tracker-module player makes,
// carried out with libopenmpt (the modules) and libarchive (modules inside
// .mdz, .itz, .zip and .rar archives: the first module in the archive plays,
// whatever comes before it). A player renders on a thread of its own into a
// mixer source on "Wave Out", at the mixer's rate, with libopenmpt's own
// interpolation and stereo separation, and plays a module once (a module
// that jumps back on itself still ends), unless its parameters say "loop".
//
// Positions are tenths of a second from the start of the module, so any
// real module fits the low 16 bits (65535 is 109 minutes; longer ones are
// clamped) and a seek bar moves by a tenth of a second.
//
// Note on threads: every function is called on the UI thread; the player's
// own thread only renders. Null handles are ignored (queries give 0).
struct ModPlugPlayer;

// The parameter string, "key|value|key|value…", as a table (keys as
// written); a key without a value gets "".
QHash<QString, QString> ModPlug_ParseParameters(const char* parameters);

// mixer, device: where the player plays and whom it tells that it needs
// the sound device (either may be null in tests: no sound, no device).
ModPlugPlayer* ModPlug_CreateEx(const char* parameters, Mixer* mixer, DeviceUse* device);
// The library would draw its display into the window: nobody would see it
// (the panel is hidden), so nothing is drawn; the handle is only kept.
void ModPlug_SetWindow(ModPlugPlayer* player, void* window);
void ModPlug_Load(ModPlugPlayer* player, const char* fileName);
bool ModPlug_IsReady(ModPlugPlayer* player);
// Why the last load did not make the player ready ("" when it did).
QString ModPlug_LoadError(ModPlugPlayer* player);
// Why the song ended before its end ("" when it played to its end).
QString ModPlug_EndError(ModPlugPlayer* player);
void ModPlug_Play(ModPlugPlayer* player);
// Holds the song where it stands; ModPlug_Play goes on from there. (The
// library renders on demand, so a pause is only the renderer resting.)
void ModPlug_Pause(ModPlugPlayer* player);
// Stops and rewinds to the start.
void ModPlug_Stop(ModPlugPlayer* player);
// Stops and lets the module go: nothing is ready until the next load.
void ModPlug_Unload(ModPlugPlayer* player);
void ModPlug_Destroy(ModPlugPlayer* player);
uint32_t ModPlug_GetMaxPosition(ModPlugPlayer* player);
// At the end of the module (all of it heard) this equals the maximum.
uint32_t ModPlug_GetCurrentPosition(ModPlugPlayer* player);
bool ModPlug_SetCurrentPosition(ModPlugPlayer* player, uint32_t position);
// libopenmpt's version, as the library reports it (0xMMmmpppp).
uint32_t ModPlug_GetVersion();
// The first module inside an archive (.mdz, .zip, …). False with *why when
// the archive cannot be read or holds none; *notArchive when the bytes are
// no archive at all.
bool ModPlug_ModuleFromArchive(const QByteArray& file, QByteArray* module, QString* why, bool* notArchive);
