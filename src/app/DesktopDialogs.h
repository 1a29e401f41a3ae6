#pragma once

#include "ui/FileChooser.h"

// The desktop's own dialogs: Qt's file dialogs and "Enter Location".
class DesktopDialogs : public FileChooser {
 protected:
  QStringList ask(Ask kind, QWidget* parent, const QString& folder, const QString& filter) override;
};
