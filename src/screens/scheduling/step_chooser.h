#pragma once

// A step of the scheduling page that chooses among what the schedule offers (location,
// specialty, visit type): nothing offered says so in a line of text, a single offer is taken
// without asking and shown as a card, several make a drop-down of cards whose activated row
// becomes the choice.

#include <QString>
#include <functional>

#include "utilities/app_config.h"

class CardDropDown;
class QObject;
class QWidget;

struct StepChooser {
  QString emptyText;   // shown when nothing is offered
  TextStyle emptyStyle;
  QString prompt;      // the drop-down's hint, which screen readers read as its name
  int rowHeight = 48;  // of a card in the drop-down
  QString objectName;  // of the drop-down
  int offered = 0;
  int current = -1;  // row of the current choice, -1 for none
  // Makes the single offer the choice, then draws it.
  std::function<void()> takeOnly;
  std::function<QWidget*()> onlyCard;
  // Adds row `i` to the drop-down; reports a row activated by the patient.
  std::function<void(CardDropDown& dropDown, int i)> addRow;
  std::function<void(int row)> chosen;

  // The step's content; the drop-down's signal is connected with `receiver` as context.
  QWidget* build(QObject* receiver) const;
};
