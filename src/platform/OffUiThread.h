#pragma once

#include <functional>

// Runs work on a thread of its own and returns once it is done, rethrowing
// what it threw. Called on the UI thread of a running application, the
// windows keep painting and answering the window manager meanwhile; user
// input and socket wake-ups (the hand-off, the engines' reports) wait until
// the work is done, so no click starts another item halfway through a
// start. Elsewhere (tests without an application, the fuzz targets) the
// caller simply waits.
void runOffUiThread(const std::function<void()>& work);
