#include "ui/WindowHints.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
  const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(c, 0, uint16_t(strlen(name)), name);
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> reply(xcb_intern_atom_reply(c, cookie, nullptr), &free);
  return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

struct Atoms {
  xcb_atom_t state, skipTaskbar, skipPager;
};

xcb_connection_t* connection() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

Atoms atoms(xcb_connection_t* c) {
  return {atom(c, "_NET_WM_STATE"), atom(c, "_NET_WM_STATE_SKIP_TASKBAR"), atom(c, "_NET_WM_STATE_SKIP_PAGER")};
}

std::vector<xcb_atom_t> statesOf(xcb_connection_t* c, xcb_window_t id, xcb_atom_t state) {
  std::vector<xcb_atom_t> states;
  const xcb_get_property_cookie_t cookie = xcb_get_property(c, 0, id, state, XCB_ATOM_ATOM, 0, 64);
  if (std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> r(xcb_get_property_reply(c, cookie, nullptr), &free);
      r && r->format == 32 && r->type == XCB_ATOM_ATOM) {
    const auto* have = static_cast<const xcb_atom_t*>(xcb_get_property_value(r.get()));
    states.assign(have, have + xcb_get_property_value_length(r.get()) / int(sizeof(xcb_atom_t)));
  }
  return states;
}

// A window that is not mapped yet: the skip states are added to its
// _NET_WM_STATE, which the window manager reads when it maps the window
// (and Qt keeps the states it finds there when it writes its own).
void addSkipStates(WId window) {
  xcb_connection_t* c = connection();
  if (!c || !window) return;
  const Atoms a = atoms(c);
  if (a.state == XCB_ATOM_NONE) return;
  const auto id = xcb_window_t(window);
  std::vector<xcb_atom_t> states = statesOf(c, id, a.state);
  for (const xcb_atom_t s : {a.skipTaskbar, a.skipPager})
    if (s != XCB_ATOM_NONE && std::find(states.begin(), states.end(), s) == states.end()) states.push_back(s);
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, a.state, XCB_ATOM_ATOM, 32, uint32_t(states.size()), states.data());
  xcb_flush(c);
}

// A window on the screen: the window manager is asked, as the desktop
// rules say it must be for a mapped window, unless the states are there.
void askForSkipStates(WId window) {
  xcb_connection_t* c = connection();
  if (!c || !window) return;
  const Atoms a = atoms(c);
  if (a.state == XCB_ATOM_NONE || a.skipTaskbar == XCB_ATOM_NONE) return;
  const auto id = xcb_window_t(window);
  const std::vector<xcb_atom_t> states = statesOf(c, id, a.state);
  if (std::find(states.begin(), states.end(), a.skipTaskbar) != states.end()) return;
  xcb_client_message_event_t m{};
  m.response_type = XCB_CLIENT_MESSAGE;
  m.format = 32;
  m.window = id;
  m.type = a.state;
  m.data.data32[0] = 1;  // add
  m.data.data32[1] = a.skipTaskbar;
  m.data.data32[2] = a.skipPager;
  m.data.data32[3] = 1;  // from an application
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&m));
  xcb_flush(c);
}

// The widget is told Show before Qt maps its window, and the states go
// onto the window then. But Qt may make the X window anew as it maps it
// (when the stays-on-top flag changed since it was made), without the
// states: so once the window is on the screen (its first exposure after a
// showing) the window manager is asked for whatever is missing.
class OffTaskbar : public QObject {
 public:
  explicit OffTaskbar(QWidget& w) : QObject(&w), widget_(w) { w.installEventFilter(this); }
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o == &widget_ && e->type() == QEvent::Show) {
      QWindow* handle = widget_.windowHandle();
      if (!handle) return false;
      if (handle != watched_) {
        handle->installEventFilter(this);
        watched_ = handle;
      }
      addSkipStates(handle->winId());
      shownSinceExposed_ = true;
    } else if (o == watched_ && e->type() == QEvent::Expose && shownSinceExposed_ && watched_->isExposed()) {
      shownSinceExposed_ = false;
      askForSkipStates(watched_->winId());
    }
    return false;
  }

 private:
  QWidget& widget_;
  QPointer<QWindow> watched_;
  bool shownSinceExposed_ = false;
};

}  // namespace

namespace WindowHints {

void keepOffTaskbar(QWidget& window) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
  new OffTaskbar(window);
}

void keepAboveThePlayer(QWidget& dialog) {
  for (const QWidget* w : QApplication::topLevelWidgets())
    if (w != &dialog && w->isVisible() && w->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
      dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
      return;
    }
}

}  // namespace WindowHints
