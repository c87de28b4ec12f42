#pragma once

// The status line of the JSON viewer: the path of the value under the cursor
// ("Path: $.detail.locations[2]"), each segment a link that selects its node, and
// "Copy Path". In a narrow bar the tools show their icons only (their names stay in the
// tooltips and accessible names); a path still longer than its room keeps its last
// segments after "$…", the whole path in the tooltip and the accessible name.

#include <QLabel>
#include <QString>
#include <QWidget>
#include <vector>

#include "style/fonts.h"
#include "utilities/json_path.h"

class QHBoxLayout;
class QToolButton;

class JsonPathBar : public QWidget {
  Q_OBJECT
 public:
  explicit JsonPathBar(QWidget* parent = nullptr);

  void setPath(std::vector<jsonpath::Segment> segments);
  // No path to show; `reason` says why (shown after "Path:").
  void setUnavailable(const QString& reason);

  // "$..." or empty when unavailable.
  QString pathText() const { return path_; }
  const std::vector<jsonpath::Segment>& segments() const { return segments_; }
  QLabel* label() const { return label_; }
  // A text button in the bar's style, added at its right end.
  QToolButton* addTool(MaterialIcon icon, const QString& text, const QString& objectName,
                       const QString& toolTip);
  QToolButton* copyButton() const { return copy_; }
  // As narrow as the tools with their icons only: the bar drops their texts below that.
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 signals:
  // The user picked the node `depth` segments below the root (0 = the root).
  void segmentActivated(int depth);
  void copyRequested();

 private:
  // The segments' links from `first` on (after "$…" when `first` > 0).
  QString pathHtml(std::size_t first) const;
  // The label's text: as many trailing segments as fit its width.
  void fitPath();
  QLabel* label_;
  std::vector<QToolButton*> tools_;
  int toolTextWidths_ = 0;  // the tools' widths with their texts
  int toolIconWidths_ = 0;  // and with their icons only
  QToolButton* copy_;
  QHBoxLayout* row_;
  QString path_;
  std::vector<jsonpath::Segment> segments_;
};
