#pragma once

// The view mode of the JSON viewer: the document as indented, colored lines (one per value,
// key or bracket). Only the lines in view are laid out and painted; the scroll bar counts
// lines. A line is laid out once and kept until the data, the properties or the width
// change, so a redraw that changed nothing builds nothing.

#include <QAbstractScrollArea>
#include <QCache>
#include <QColor>
#include <QFont>
#include <QStringList>
#include <QTextLayout>
#include <QTimer>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "utilities/json_lines.h"
#include "json_viewer/json_document.h"
#include "json_viewer/json_viewer_types.h"

class ColoredJsonViewer : public QAbstractScrollArea {
  Q_OBJECT
 public:
  // A string value longer than this is shown cut, with the count of bytes left out.
  static constexpr std::size_t kMaxShownValueBytes = 32 * 1024;

  explicit ColoredJsonViewer(QWidget* parent = nullptr);
  ~ColoredJsonViewer() override;

  // The JSON text to show (`jsonString`); its top level must be an object or an array.
  void setJsonString(std::string jsonString);
  void setDocument(std::shared_ptr<JsonDocument> document);
  std::shared_ptr<JsonDocument> document() const { return document_; }
  void setProperties(const JsonViewerProperties& properties);

  std::uint64_t lineCount() const;
  std::uint64_t firstVisibleLine() const;
  void scrollToLine(std::uint64_t line);
  void scrollToEnd();
  // The failure message when the text cannot be shown, else empty.
  QString errorText() const;

  // Lines in view as shown: indent blanks, then key, value and comma.
  QStringList visibleLineTexts() const;
  struct LineGeometry {
    int textX = 0;   // where the text (and every wrapped row of it) starts
    int top = 0;
    int height = 0;
    int rows = 0;
  };
  // Geometry of a line that is in view.
  std::optional<LineGeometry> lineGeometry(std::uint64_t line) const;
  // The colored pieces of a line in view (key, " : ", value, comma), after its indent.
  std::vector<std::pair<QString, QColor>> lineRuns(std::uint64_t line) const;
  // Layouts built since construction: stays put over a redraw that changed nothing.
  std::uint64_t layoutsBuilt() const { return layoutsBuilt_; }

  // The line under the cursor: set by a click or the arrow keys, drawn highlighted.
  std::uint64_t currentLine() const { return currentLine_; }
  // Moves the cursor to `line` (clamped to the lines indexed) and scrolls it into view.
  void setCurrentLine(std::uint64_t line);
  // The line drawn at viewport height `y`, if any.
  std::optional<std::uint64_t> lineAtY(int y) const;

 signals:
  void currentLineChanged(std::uint64_t line);
  // After every paint of the view.
  void painted();
  // When the whole document has been indexed (at once for small ones).
  void indexed();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  struct CachedLine {
    QTextLayout layout;
    QString text;
    std::vector<std::pair<QString, QColor>> runs;
    int textX = 0;
    int height = 0;
    std::optional<jsonlines::Cursor> next;
  };
  struct VisibleLine {
    std::uint64_t line;
    const CachedLine* cached;
    int top;
  };

  CachedLine* cachedLine(std::uint64_t line, jsonlines::Cursor at) const;
  std::vector<VisibleLine> visibleLines() const;
  QColor colorFor(jsonlines::LineKind kind) const;
  int textXFor(std::uint32_t level) const;
  int rowHeight() const;
  void invalidateLayouts();
  void updateScrollRange();
  void pollIndex();

  std::shared_ptr<JsonDocument> document_;
  std::unique_ptr<JsonViewerProperties> properties_;
  QFont font_;
  QColor background_, keyColor_, colonColor_, commaColor_, stringColor_, intColor_,
      doubleColor_, boolColor_, nullColor_, curlyColor_, squareColor_, textColor_;
  int indentLength_ = 4;
  int spaceWidth_ = 7;
  mutable QCache<std::uint64_t, CachedLine> layouts_;
  mutable std::uint64_t layoutsBuilt_ = 0;
  int layoutWidth_ = -1;
  std::uint64_t knownLineCount_ = 0;
  std::uint64_t currentLine_ = 0;
  QTimer indexPoll_;
};
