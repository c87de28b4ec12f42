#pragma once

// A text field drawn from a FieldDecoration: boxed (outlined) or underlined, with a label
// that rests inside the field and floats above its text, a hint shown while the field is
// focused and empty, and the border widths and colors of the enabled, focused and
// disabled states.

#include <QLineEdit>
#include <QWidget>
#include <functional>

#include "utilities/app_config.h"

class DecoratedTextField : public QWidget {
  Q_OBJECT
 public:
  // `decoration` is read anew on every theme switch so the colors follow the theme.
  DecoratedTextField(std::function<FieldDecoration()> decoration,
                     std::function<TextStyle()> textStyle, QWidget* parent = nullptr);

  QLineEdit* lineEdit() const { return edit_; }
  QString text() const { return edit_->text(); }
  void setText(const QString& text) { edit_->setText(text); }
  // Shows each character as "•".
  void setObscured(bool obscured);
  // Control placed at the end of the field (for example a clear button).
  void setSuffix(QWidget* suffix);
  const FieldDecoration& decoration() const { return decoration_; }
  bool labelFloats() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void applyTheme();
  void updateHint();
  std::function<FieldDecoration()> decorationSource_;
  std::function<TextStyle()> textStyleSource_;
  FieldDecoration decoration_;
  QLineEdit* edit_;
  QWidget* suffix_ = nullptr;
};
