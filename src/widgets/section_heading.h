#pragma once

// Section headings and headers: a plain heading, the header that is a heading while the
// screen measures and a pinned sub-header in the real pass, the pinned sub-header itself,
// and the header row with a circular icon.

#include <QMargins>
#include <QWidget>
#include <optional>
#include <string>

#include "utilities/app_config.h"
#include "widgets/section_measurement.h"

class ElidedLabel;

struct SectionHeadingOptions {
  std::optional<std::string> text;
  QWidget* child = nullptr;  // used when there is no text
  double fontSize = 14;
  double padding = 0;
  bool ellipsis = false;  // overflow: visible (clipped) by default
  int maxLines = 1;
  std::optional<BoxDecoration> decoration;
  std::optional<std::string> semanticLabel;
  SectionKeyPtr key;
  bool heading = false;  // a section's header: a heading to assistive technology
};

// Paints a BoxDecoration (fill and bottom border) behind its content.
class DecoratedBox : public QWidget {
  Q_OBJECT
 public:
  explicit DecoratedBox(QWidget* parent = nullptr) : QWidget(parent) {}
  void setDecoration(std::optional<BoxDecoration> decoration);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::optional<BoxDecoration> decoration_;
};

class SectionHeading : public DecoratedBox {
  Q_OBJECT
 public:
  // Throws std::invalid_argument("SectionHeading requires either text or child").
  SectionHeading(std::string debugLabel, SectionHeadingOptions options, QWidget* parent = nullptr);
  const std::string& debugLabel() const { return debugLabel_; }
  QMargins padding() const;
  ElidedLabel* textLabel() const { return label_; }

 private:
  void build();
  std::string debugLabel_;
  SectionHeadingOptions options_;
  ElidedLabel* label_ = nullptr;
};

// A header pinned to the top of its scroll view with a fixed height.
class SliverSubHeader : public QWidget {
  Q_OBJECT
 public:
  struct Options {
    std::optional<BoxDecoration> decoration;
    std::optional<std::string> description;
    QWidget* child = nullptr;
    double height = 0;
    double headingPadding = 2;
    std::optional<std::string> semanticLabel;
  };
  // Throws std::invalid_argument("SliverSubHeader requires either text or child").
  SliverSubHeader(std::string debugLabel, Options options, QWidget* parent = nullptr);
  static constexpr const char* pinnedProperty = "pinnedHeader";
};

class SectionHeader : public QWidget {
  Q_OBJECT
 public:
  struct Options {
    bool hasData = true;
    SectionKeyPtr key;
    bool offstage = true;
    bool showSection = true;
    double height = 0;
    std::optional<std::string> labelText;
    QWidget* child = nullptr;
    std::optional<std::string> semanticLabel;
  };
  // Throws std::invalid_argument("SectionHeader requires either text or child").
  SectionHeader(std::string debugLabel, Options options, QWidget* parent = nullptr);
  // The drawn part: BoxNoOp, SectionHeading or SliverSubHeader.
  QWidget* content() const { return content_; }

 private:
  QWidget* content_ = nullptr;
};

class RoundIcon;

class HeaderWidget : public DecoratedBox {
  Q_OBJECT
 public:
  HeaderWidget(const std::string& labelText, RoundIcon* leadingWidget,
               QMargins leadingWidgetMargin = {}, QWidget* parent = nullptr);
  std::string debugLabel() const { return debugLabel_; }

 private:
  std::string debugLabel_;
};
