#pragma once

#include <QCoreApplication>

// The one application object of a test program without windows: the one
// already made, or a QCoreApplication made on first use.
inline QCoreApplication& coreApp() {
  static int argc = 1;
  static char arg0[] = "korvo-tests";
  static char* argv[] = {arg0, nullptr};
  static QCoreApplication* a =
      QCoreApplication::instance() ? QCoreApplication::instance() : new QCoreApplication(argc, argv);
  return *a;
}
