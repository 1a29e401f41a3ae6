#pragma once

#include <QApplication>

// The one QApplication of a widget-test program (offscreen unless the
// environment says otherwise).
inline QApplication& qtApp() {
  static int argc = 1;
  static char arg0[] = "korvo-tests";
  static char* argv[] = {arg0, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}
