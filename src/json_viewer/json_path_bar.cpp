/*
 * Shows a JSON path as one line of links, fitted to the width it gets, with tool buttons to its
 * right. setPath stores the segments and fitPath renders them through pathHtml, leaving out
 * leading ones until the text fits; the event filter repeats this whenever the label is resized. A
 * click returns as a "node:N" link and leaves as segmentActivated(N). setUnavailable empties the
 * path, which also keeps fitPath from overwriting the reason shown. addTool measures each button
 * in both styles, so resizeEvent can choose between texts and icons.
 */
#include "json_viewer/json_path_bar.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QTextDocument>
#include <QToolButton>

#include "style/fonts.h"
#include "style/theme.h"

namespace {

constexpr Argb kBarBackground = 0xFF252526;
// Below this room for the path, the tools drop their texts.
constexpr int kPathRoom = 360;

QString linkStyle() { return QStringLiteral("color:#9CDCFE; text-decoration:none;"); }

}  // namespace

JsonPathBar::JsonPathBar(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("jsonPathBar"));
  fillBackground(this, kBarBackground);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(10, 2, 10, 2);
  row->setSpacing(8);
  label_ = new QLabel();
  label_->setObjectName(QStringLiteral("jsonPath"));
  label_->setTextFormat(Qt::RichText);
  label_->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  label_->setFocusPolicy(Qt::StrongFocus);
  QFont font(QStringLiteral("Courier New"));
  font.setStyleHint(QFont::Monospace);
  font.setPixelSize(12);
  label_->setFont(font);
  label_->setStyleSheet(QStringLiteral("color: white;"));
  label_->setMinimumWidth(0);
  // With the label's width hint ignored, a long path cannot widen the window; fitPath cuts the
  // path to the width instead.
  label_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  label_->installEventFilter(this);
  row->addWidget(label_, 1);
  // addTool adds to row_, so it must be set before the first tool is made.
  row_ = row;
  copy_ = addTool(MaterialIcon::contentCopy, QCoreApplication::translate("JsonPathBar", "Copy Path"),
                  QStringLiteral("copyPath"),
                  QCoreApplication::translate("JsonPathBar", "Copy Path (Ctrl+Shift+C)"));
  connect(copy_, &QToolButton::clicked, this, &JsonPathBar::copyRequested);
  connect(label_, &QLabel::linkActivated, this, [this](const QString& link) {
    bool ok = false;
    // "node:" is five characters long, so "node:3" gives 3; a link without a number after it emits
    // nothing.
    const int depth = link.mid(5).toInt(&ok);  // "node:N"
    if (ok) emit segmentActivated(depth);
  });
  setUnavailable(QCoreApplication::translate("JsonPathBar", "none"));
}

QToolButton* JsonPathBar::addTool(MaterialIcon icon, const QString& text, const QString& name,
                                  const QString& toolTip) {
  auto* tool = new QToolButton();
  tool->setObjectName(name);
  tool->setText(text);
  tool->setAccessibleName(text);
  tool->setToolTip(toolTip);
  tool->setIcon(materialIcon(icon, Qt::white, 16));
  tool->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  tool->setFocusPolicy(Qt::StrongFocus);
  tool->setStyleSheet(QStringLiteral(
      "QToolButton { color: white; border: none; padding: 3px 6px; background: transparent; }"
      "QToolButton:hover, QToolButton:focus { background: rgba(255, 255, 255, 40); }"
      "QToolButton:disabled { color: #6D6D6D; }"));
  row_->addWidget(tool);
  tools_.push_back(tool);
  // Both sums grow by the button's width in that style plus one spacing. They do not depend on the
  // style shown later, so switching styles cannot change the result of the choice in resizeEvent.
  toolTextWidths_ += tool->sizeHint().width() + row_->spacing();
  tool->setToolButtonStyle(Qt::ToolButtonIconOnly);
  toolIconWidths_ += tool->sizeHint().width() + row_->spacing();
  tool->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  updateGeometry();
  return tool;
}

void JsonPathBar::setPath(std::vector<jsonpath::Segment> segments) {
  segments_ = std::move(segments);
  path_ = QString::fromStdString(jsonpath::pathText(segments_));
  label_->setToolTip(path_);
  label_->setAccessibleName(QCoreApplication::translate("JsonPathBar", "Path: %1").arg(path_));
  label_->setAccessibleDescription(
      QCoreApplication::translate("JsonPathBar", "Each part of the path is a link that selects that node"));
  copy_->setEnabled(true);
  fitPath();
}

// Link numbers count from the root, whatever is left out. For $.detail.locations[2] with first = 1
// the result is "$…" linking to 0, then locations as node:2 and [2] as node:3.
QString JsonPathBar::pathHtml(std::size_t first) const {
  QString html = QStringLiteral("<span style=\"color:#9D9D9D\">%1</span>")
                     .arg(QCoreApplication::translate("JsonPathBar", "Path: ").toHtmlEscaped());
  html += QStringLiteral("<a href=\"node:0\" style=\"%1\">$</a>").arg(linkStyle());
  if (first > 0) html += QStringLiteral("<span style=\"color:#9D9D9D\">\u2026</span>");
  for (std::size_t i = first; i < segments_.size(); ++i) {
    // The style and the key are filled in by one two-argument call, so a key that contains "%2" or
    // "%3" is not substituted again. Escaping keeps a "<" or "&" in a key from being read as
    // markup.
    html += QStringLiteral("<a href=\"node:%1\" style=\"%2\">%3</a>")
                .arg(i + 1)
                .arg(linkStyle(), QString::fromStdString(jsonpath::segmentText(segments_[i])).toHtmlEscaped());
  }
  return html;
}

void JsonPathBar::fitPath() {
  if (path_.isEmpty()) return;
  const int room = label_->contentsRect().width();
  QTextDocument measure;
  measure.setDefaultFont(label_->font());
  // Without a margin, idealWidth is the width of the text alone and compares directly with the
  // label's contents.
  measure.setDocumentMargin(0);
  std::size_t first = 0;
  // Drop leading segments while the text is wider than the label; the last one always stays.
  while (room > 0 && first + 1 < segments_.size()) {
    measure.setHtml(pathHtml(first));
    if (measure.idealWidth() <= room) break;
    ++first;
  }
  label_->setText(pathHtml(first));
}

QSize JsonPathBar::minimumSizeHint() const {
  const QMargins margins = row_->contentsMargins();
  return {margins.left() + margins.right() + toolIconWidths_, QWidget::minimumSizeHint().height()};
}

void JsonPathBar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const QMargins margins = row_->contentsMargins();
  // With a width of 800, side margins of 20 and 500 for the tools with texts, 280 is left, less
  // than 360, so the tools show icons only.
  const int room = width() - margins.left() - margins.right() - toolTextWidths_;
  const Qt::ToolButtonStyle style =
      room < kPathRoom ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon;
  for (QToolButton* tool : tools_) {
    if (tool->toolButtonStyle() != style) tool->setToolButtonStyle(style);
  }
}

bool JsonPathBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == label_ && event->type() == QEvent::Resize) fitPath();
  return QWidget::eventFilter(watched, event);
}

void JsonPathBar::setUnavailable(const QString& reason) {
  // path_ has to be empty here, or the next resize of the label would put the old path back.
  segments_.clear();
  path_.clear();
  label_->setToolTip(QString());
  label_->setText(QStringLiteral("<span style=\"color:#9D9D9D\">%1</span>")
                      .arg(QCoreApplication::translate("JsonPathBar", "Path: %1").arg(reason).toHtmlEscaped()));
  label_->setAccessibleName(QCoreApplication::translate("JsonPathBar", "Path: %1").arg(reason));
  copy_->setEnabled(false);
}
