#pragma once

// The general box of every screen: optional background, fixed size, size limits, padding,
// margin, and a colored debug border that makes each section's layout visible.

#include <QMarginsF>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>

#include "utilities/app_config.h"

class SectionKey;

struct BorderContainerOptions {
  std::optional<Argb> backgroundColor;  // none: transparent
  Argb borderColor = 0xFF4CAF50;        // green
  double borderWidth = 1;
  bool displayBorder = false;
  std::optional<QMarginsF> padding;
  std::optional<QMarginsF> margin;
  std::optional<double> height;
  std::optional<double> width;
  std::optional<double> maxHeight;
  std::optional<double> maxWidth;
  std::optional<double> minWidth;
  std::optional<double> borderRadius;
  std::shared_ptr<SectionKey> key;
};

// What the container draws, derived from its options.
struct BorderContainerGeometry {
  bool hasDecoration = false;
  QMarginsF margin;                // 0 when none
  std::optional<double> height;    // of the decorated box, inside the margin
  std::optional<double> width;
  bool hasConstraints = false;
  double minWidth = 0;
  double maxWidth = 0;   // infinity when unbounded
  double maxHeight = 0;  // infinity when unbounded
};

BorderContainerGeometry borderContainerGeometry(const BorderContainerOptions& options);

class BorderContainer : public QWidget {
  Q_OBJECT
 public:
  BorderContainer(QWidget* child, std::string debugLabel, BorderContainerOptions options = {},
                  QWidget* parent = nullptr);

  const std::string& debugLabel() const { return debugLabel_; }
  const BorderContainerGeometry& geometryRules() const { return geometry_; }
  QWidget* child() const { return child_; }
  // Recolors the background (theme switches).
  void setBackgroundColor(std::optional<Argb> color);
  void setBorderColor(Argb color);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void build();
  BorderContainerOptions options_;
  BorderContainerGeometry geometry_;
  std::string debugLabel_;
  QWidget* child_;
};
