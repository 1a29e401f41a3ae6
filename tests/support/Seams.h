#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>

#include "platform/Desktop.h"
#include "ui/FileChooser.h"

// A desktop whose work area the test sets.
class FixedDesktop : public Desktop {
 public:
  explicit FixedDesktop(QRect area) : area(area) {}
  QRect workArea() const override { return area; }
  QRect area;
};

// Answers the file dialogs for the user, in order: each answer is what the
// dialog would return (an empty list, or a list holding one empty text, is
// Cancel as Qt's dialogs report it). No answer left: Cancel.
class ScriptedChooser : public FileChooser {
 public:
  QList<QStringList> answers;
  QStringList asked;  // "OpenMany", "OpenOne", "Directory", "Save", "Url", "Warning", "Confirm", with the folder

 protected:
  QStringList ask(Ask kind, QWidget*, const QString& folder, const QString&) override {
    static const char* names[] = {"OpenMany", "OpenOne", "Directory", "Save", "Url", "Warning", "Confirm"};
    asked << QString("%1 %2").arg(names[int(kind)], folder);
    return answers.isEmpty() ? QStringList() : answers.takeFirst();
  }

 public:
  // The player's own modal dialogs, by title: never shown, cancelled.
  QStringList modals;
  void openModal(QDialog& dialog) override { modals << dialog.windowTitle(); }
};
