#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

// The one QApplication of a widget-test program (offscreen unless the
// environment says otherwise).
inline QApplication& qtApp() {
  static int argc = 1;
  static char arg0[] = "korvo-tests";
  static char* argv[] = {arg0, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

// A base for fixtures whose members are widgets: the application is made
// before any of them.
struct WithQtApp {
  WithQtApp() { qtApp(); }
};

// Delivers one mouse event to a widget, at a point in its coordinates.
inline void sendMouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
  QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

// A parent widget filled with one colour, to see what a control paints over it.
inline void fillWith(QWidget& parent, QSize size, const QColor& colour) {
  parent.resize(size);
  parent.setAutoFillBackground(true);
  QPalette pal;
  pal.setColor(QPalette::Window, colour);
  parent.setPalette(pal);
}
