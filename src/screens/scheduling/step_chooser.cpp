/*
 * Turns the number of offers into a label, a card or a drop-down; the single offer is taken during
 * the build itself.
 */
#include "screens/scheduling/step_chooser.h"

#include <QLabel>

#include "screens/scheduling/card_drop_down.h"
#include "style/theme.h"

QWidget* StepChooser::build(QObject* receiver) const {
  if (offered <= 0) {
    auto* label = new QLabel(emptyText);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    applyTextStyle(label, emptyStyle);
    return label;
  }
  if (offered == 1) {
    if (takeOnly) takeOnly();
    return onlyCard();
  }
  auto* dropDown = new CardDropDown(prompt, rowHeight);
  dropDown->setObjectName(objectName);
  for (int i = 0; i < offered; ++i) addRow(*dropDown, i);
  dropDown->setCurrentIndex(current);
  // The callback is copied because the chooser may be gone when a row is activated.
  QObject::connect(dropDown, &QComboBox::activated, receiver, [chosen = chosen](int row) {
    if (chosen) chosen(row);
  });
  return dropDown;
}
