/*
 * Builds the filter rows from an options struct, with the same color on the control and its text.
 * A check-box row passes each toggle to its callback. A radio row knows only its own value and the
 * group value it was built with, and tells its callback the new group value; neighboring rows are
 * left to the owner.
 */
#include "widgets/tiles.h"

#include <QCoreApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>

#include "style/theme.h"
#include "utilities/app_log.h"
#include "widgets/accessible_parts.h"
#include "widgets/elided_label.h"

namespace {
// The widget name fills both places of %1, so the spacing and the focus outline apply to that one
// kind of control.
QString indicatorCss(const char* widget, Argb color) {
  return QStringLiteral("%1 { spacing: 4px; } %1:focus { outline: 1px solid %2; }")
      .arg(QLatin1String(widget), cssColor(color));
}
}  // namespace

std::string CheckBoxTile::semanticsLabel(const std::optional<std::string>& description,
                                         int count, bool displayCounts) {
  const bool counts = description ? displayCounts : false;
  const std::string text = description.value_or("");
  if (!counts) return text;
  // translate() puts the count in for %n first and arg() then fills %1, so a "%n" inside a
  // description stays as written. Without a description the result is empty, whatever the count.
  return QCoreApplication::translate("Tiles", "%1, %n match(es)", nullptr, count)
      .arg(QString::fromStdString(text))
      .toStdString();
}

CheckBoxTile::CheckBoxTile(CheckBoxTileOptions options, QWidget* parent)
    : QWidget(parent), box_(new QCheckBox) {
  if (options.labelWidget && !options.description) clog.info("using label widget");
  const bool counts = options.description ? options.displayCounts : false;
  if (!counts) clog.info(std::string("displayCounts: ") + (counts ? "true" : "false"));
  setObjectName(QStringLiteral("CheckBoxTile"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(4);
  // Set before toggled is connected, so the initial state does not reach onChanged.
  box_->setChecked(options.checked);
  box_->setStyleSheet(indicatorCss("QCheckBox", options.color));
  QPalette palette = box_->palette();
  palette.setColor(QPalette::Highlight, toQColor(options.color));
  palette.setColor(QPalette::Button, toQColor(options.color));
  box_->setPalette(palette);
  const QString label = QString::fromStdString(
      semanticsLabel(options.description, options.count, options.displayCounts));
  box_->setAccessibleName(label);
  setAccessibleName(label);
  row->addWidget(box_);
  // Adding it to the row makes the tile its parent and so its owner.
  if (options.labelWidget) row->addWidget(options.labelWidget);
  if (options.description) {
    auto* text = new ElidedLabel(QString::fromStdString(*options.description));
    text->setObjectName(QStringLiteral("description"));
    text->setColor(toQColor(options.color));
    text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    row->addWidget(text, 0);
  }
  if (options.displayCounts) {
    counts_ = new QLabel(QStringLiteral(" - (%1)").arg(options.count));
    counts_->setObjectName(QStringLiteral("counts"));
    QPalette countsPalette = counts_->palette();
    countsPalette.setColor(QPalette::WindowText, toQColor(options.color));
    counts_->setPalette(countsPalette);
    row->addWidget(counts_);
  }
  // Takes up the spare width so that the parts stay together at the left.
  row->addStretch(1);
  if (options.onChanged) {
    connect(box_, &QCheckBox::toggled, this, [cb = options.onChanged](bool on) { cb(on); });
  }
}

QString CheckBoxTile::countsText() const { return counts_ ? counts_->text() : QString(); }

RadioButtonTile::RadioButtonTile(RadioButtonTileOptions options, QWidget* parent)
    : QWidget(parent), radio_(new ChoiceRadioButton) {
  setObjectName(QStringLiteral("RadioButtonTile"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(4);
  // Qt refuses to uncheck the checked button of an exclusive group, which would get in the way of
  // unselecting.
  radio_->setAutoExclusive(false);
  const bool selected = options.value == options.groupValue;
  radio_->setChecked(selected);
  radio_->setAccessibleName(QString::fromStdString(options.label));
  radio_->setStyleSheet(indicatorCss("QRadioButton", options.color));
  QPalette palette = radio_->palette();
  palette.setColor(QPalette::Highlight, toQColor(options.color));
  radio_->setPalette(palette);
  row->addWidget(radio_);
  auto* label = new QLabel(QString::fromStdString(options.label));
  QPalette labelPalette = label->palette();
  labelPalette.setColor(QPalette::WindowText, toQColor(options.color));
  label->setPalette(labelPalette);
  row->addWidget(label, 1);
  setAccessibleName(QString::fromStdString(options.label));
  // clicked, unlike toggled, is not emitted by setChecked, so the handler can set the state
  // without calling itself. The values are captured as copies because the options end with the
  // constructor.
  connect(radio_, &QRadioButton::clicked, this,
          [radio = radio_, value = options.value, selected, cb = options.onChanged] {
            // Tapping the chosen button again unselects it.
            radio->setChecked(!selected);
            // For the value "near", a row built with group value "near" reports none, and one
            // built with "far" reports "near".
            if (cb) cb(selected ? std::nullopt : std::optional<std::string>(value));
          });
}
