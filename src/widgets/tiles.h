#pragma once

// The check-box and radio rows of the search filters.

#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "utilities/app_config.h"

class QCheckBox;
class QRadioButton;
class QLabel;

struct CheckBoxTileOptions {
  Argb color = NamedColors::brandBlue;
  int count = 0;
  std::optional<std::string> description;
  std::function<void(bool)> onChanged;
  bool displayCounts = false;
  bool checked = false;
  QWidget* labelWidget = nullptr;  // a picture before the description
};

class CheckBoxTile : public QWidget {
  Q_OBJECT
 public:
  explicit CheckBoxTile(CheckBoxTileOptions options, QWidget* parent = nullptr);
  QCheckBox* checkBox() const { return box_; }
  // The counts text " - (n)" when shown, else empty.
  QString countsText() const;
  // "{description},, {count} matches" with counts, else the description.
  static std::string semanticsLabel(const std::optional<std::string>& description, int count,
                                    bool displayCounts);

 private:
  QCheckBox* box_;
  QLabel* counts_ = nullptr;
};

struct RadioButtonTileOptions {
  std::string label;
  std::string value;
  std::string groupValue;
  // The new group value; none when the chosen button is tapped again (unselected).
  std::function<void(std::optional<std::string>)> onChanged;
  Argb color = NamedColors::brandBlue;
};

class RadioButtonTile : public QWidget {
  Q_OBJECT
 public:
  explicit RadioButtonTile(RadioButtonTileOptions options, QWidget* parent = nullptr);
  QRadioButton* radioButton() const { return radio_; }

 private:
  QRadioButton* radio_;
};
