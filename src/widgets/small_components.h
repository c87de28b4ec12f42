#pragma once

// Indicator chips, bullet lists, the tinted tab picture and the notice of records that
// could not be read.

#include <QWidget>
#include <string>
#include <vector>

#include "utilities/app_config.h"

class QLabel;

class IndicatorChip : public QWidget {
  Q_OBJECT
 public:
  explicit IndicatorChip(const std::string& text, QWidget* parent = nullptr);
  QLabel* label() const { return label_; }

 private:
  QLabel* label_;
};

// A dot of size 10 in `bulletColor` (4 from the top), a 5 wide gap and `child`; one
// accessibility node "Bullet Point".
class BulletPointWidget : public QWidget {
  Q_OBJECT
 public:
  BulletPointWidget(Argb bulletColor, QWidget* child, const std::string& debugLabel = "",
                    double padding = 0, QWidget* parent = nullptr);
};

class BulletPoint : public BulletPointWidget {
  Q_OBJECT
 public:
  // `bulletColor` 0 takes the theme's bulletPoint.
  BulletPoint(const std::string& text, Argb bulletColor = 0, const std::string& debugLabel = "",
              double padding = 0, QWidget* parent = nullptr);
};

class BulletList : public QWidget {
  Q_OBJECT
 public:
  explicit BulletList(const std::vector<std::string>& items, QWidget* parent = nullptr);
};

// The SVG asset, 18 high, white when selected and white at 70% otherwise.
class TabSvg : public QWidget {
  Q_OBJECT
 public:
  TabSvg(const std::string& assetPath, bool selected, QWidget* parent = nullptr);
  void setSelected(bool selected);
  QColor tint() const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::string assetPath_;
  QByteArray svg_;
  bool selected_;
};

// A sentence beside what could be read, saying that some records could not be ("Some
// appointments could not be read."): word-wrapped body text, read out by its name.
QLabel* unreadRecordsNotice(const QString& sentence);
