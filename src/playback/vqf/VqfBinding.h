#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <functional>

// The binding to "vqf.dll", the VQF decoder library: set up once when the
// process starts (before the single-instance test, in every launch),
// released when it ends. The library plays a file by itself; the binding
// starts, pauses, resumes and stops it and reads back the elapsed and
// total time. Each entry point is looked up by name at each call; when the
// library is not loaded, or lacks a name, that call does nothing.
// Note on threads: everything here runs on the UI thread.
namespace VqfBinding {

enum class Answer { Abort, Ignore };
// Shows the warning (its text is warningText()) and returns the choice.
using Warn = std::function<Answer(const QString& text)>;

QString warningText();
// "The system directory": KORVO_SYSTEM_DIR when set, else
// $XDG_DATA_HOME/korvo/system (~/.local/share when XDG_DATA_HOME is unset).
QString systemDirectory(const QProcessEnvironment& env);

// Copies vqf.dll and twinvq2.cdb from programFolder into systemDir where
// missing there (never overwriting), loads the library from systemDir, and
// warns when either file is missing there. False when the user chose Abort:
// the process is then to end.
bool setUp(const QString& programFolder, const QString& systemDir, const Warn& warn);
void release();
bool loaded();

// window: the start record's window-handle slot (the player's VqfHost).
void VqfStart(const QString& path, void* window);
void VqfPause();
void VqfRestart();
void VqfStop();
// Minutes and seconds of the file: elapsed (00:00 when nothing can be
// told) and total.
QString VqfElapsedText(const QString& path);
QString VqfTotalText(const QString& path);
int elapsedSeconds(const QString& path);
int totalSeconds(const QString& path);
// "%.2d:%.2d" of minutes and seconds: 65 gives 01:05, 6000 gives 100:00.
QString timeText(int seconds);

}  // namespace VqfBinding
