#pragma once

// Text that wraps onto at most `maxLines` lines and ends in an ellipsis when it does not
// fit (or is clipped, when eliding is off). QLabel neither limits lines nor elides.

#include <QString>
#include <QWidget>

class ElidedLabel : public QWidget {
  Q_OBJECT
 public:
  explicit ElidedLabel(const QString& text = {}, QWidget* parent = nullptr);

  void setText(const QString& text);
  QString text() const { return text_; }
  void setMaxLines(int lines);  // 0: no limit
  int maxLines() const { return maxLines_; }
  void setElide(bool elide);
  void setColor(const QColor& color);
  void setAlignment(Qt::Alignment alignment);
  // Line height as a factor of the font's height (1.0: the font's own).
  void setLineHeight(double factor);
  void setUnderline(bool underline);
  // A word longer than the line (an e-mail address) is broken inside instead of running out
  // of the label.
  void setBreakAnywhere(bool breakAnywhere);
  // The text as drawn at the current width (with the ellipsis when cut).
  QString displayedText() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  struct Laid {
    QStringList lines;
    int height = 0;
  };
  Laid layoutText(int width) const;
  // Shaping text is the costly part of a card's layout, and layouts ask the same widths
  // again and again: the last widths' results are kept until the text or its look changes.
  const Laid& laidOut(int width) const;
  void forgetLayout();
  mutable Laid laid_[2];
  mutable int laidWidth_[2] = {-1, -1};
  mutable int nextSlot_ = 0;
  mutable QSize sizeHint_;
  QString text_;
  bool breakAnywhere_ = false;
  int maxLines_ = 1;
  bool elide_ = true;
  QColor color_;
  bool hasColor_ = false;
  Qt::Alignment alignment_ = Qt::AlignLeft | Qt::AlignTop;
  double lineHeight_ = 1.0;
};
