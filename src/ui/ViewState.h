#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QString>

#include "ui/ViewModes.h"

// The view-mode state the application reads and writes; owned by the main
// window, changed by the view-mode switcher and the skin application.
struct ViewState {
  ViewMode mode = ViewMode::MainMenu;
  bool FadeFromPanel = false;
  FadeMode fade = FadeMode::Dissolve;
  QPoint NormalPosition;
  QRect workArea;
  QColor analyserColour;
  QString SkinDir;
};
