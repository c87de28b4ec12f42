/*
 * Wraps a frameless line edit in a widget that paints the border and label itself. applyTheme
 * calls both source functions again on a theme or language change and caches the decoration, which
 * updateHint and paintEvent then read. Focus and text decide whether the label floats and the hint
 * shows, so a change of either refreshes the hint and repaints.
 */
#include "widgets/text_field.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <algorithm>
#include <cmath>

#include "style/language.h"
#include "style/theme.h"
#include "widgets/secret_text.h"

namespace {
constexpr int kFieldHeight = 56;
constexpr int kLabelSize = 16;
constexpr int kFloatingLabelSize = 12;
}  // namespace

DecoratedTextField::DecoratedTextField(std::function<FieldDecoration()> decoration,
                                       std::function<TextStyle()> textStyle, QWidget* parent)
    : QWidget(parent),
      decorationSource_(std::move(decoration)),
      textStyleSource_(std::move(textStyle)),
      edit_(new QLineEdit(this)) {
  // Focus given to this widget goes to the line edit, so the code below asks edit_ about focus,
  // and the event filter is what notices it change.
  setFocusProxy(edit_);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  edit_->setFrame(false);
  edit_->installEventFilter(this);
  auto* layout = new QHBoxLayout(this);
  // The 20 at the top leaves room for the floating label, and the 12 at the left lines the text up
  // with the label's x position.
  layout->setContentsMargins(12, 20, 12, 6);
  layout->addWidget(edit_, 1);
  connect(edit_, &QLineEdit::textChanged, this, [this] {
    updateHint();
    update();
  });
  onThemeChange(this, [this] { applyTheme(); });
  // The label and hint come from the decoration, in the language shown.
  connect(&LanguageNotifier::instance(), &LanguageNotifier::changed, this, [this] { applyTheme(); });
}

void DecoratedTextField::applyTheme() {
  decoration_ = decorationSource_();
  const TextStyle style = textStyleSource_();
  edit_->setFont(fontFor(style));
  edit_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: %1; "
                                      "lineedit-password-character: 8226; }")
                           .arg(cssColor(style.color)));
  // The style sheet sets only the text color; the hint gets its own through the palette.
  QPalette palette = edit_->palette();
  palette.setColor(QPalette::PlaceholderText, toQColor(decoration_.hintColor));
  edit_->setPalette(palette);
  // An empty label or hint leaves the accessible name or description set earlier in place.
  if (!decoration_.label.empty()) {
    setAccessibleName(QString::fromStdString(decoration_.label));
    edit_->setAccessibleName(QString::fromStdString(decoration_.label));
  }
  if (!decoration_.hint.empty()) {
    edit_->setAccessibleDescription(QString::fromStdString(decoration_.hint));
  }
  updateHint();
  update();
}

void DecoratedTextField::setObscured(bool obscured) {
  if (obscured) guardSecretText();
  edit_->setEchoMode(obscured ? QLineEdit::Password : QLineEdit::Normal);
}

// The old control is deleted once the event loop runs, and null leaves the field without one. The
// line edit holds the stretch, so the suffix sits at the end; the layout makes it a child of this
// field.
void DecoratedTextField::setSuffix(QWidget* suffix) {
  if (suffix_) suffix_->deleteLater();
  suffix_ = suffix;
  if (suffix_) static_cast<QHBoxLayout*>(layout())->addWidget(suffix_);
}

bool DecoratedTextField::labelFloats() const {
  return edit_->hasFocus() || !edit_->text().isEmpty();
}

void DecoratedTextField::updateHint() {
  // The hint shows only while the label floats above an empty field.
  const bool showHint = edit_->hasFocus() && edit_->text().isEmpty();
  // Without focus an empty field has its label resting where the hint would be, so the placeholder
  // is cleared to keep the two from overlapping.
  edit_->setPlaceholderText(showHint ? QString::fromStdString(decoration_.hint) : QString());
}

QSize DecoratedTextField::sizeHint() const { return {280, kFieldHeight}; }
QSize DecoratedTextField::minimumSizeHint() const { return {80, kFieldHeight}; }

bool DecoratedTextField::eventFilter(QObject* watched, QEvent* event) {
  // Qt has already moved the focus when these events arrive, so hasFocus() gives the new state.
  // The event is still passed on to the line edit.
  if (watched == edit_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
    updateHint();
    update();
  }
  return QWidget::eventFilter(watched, event);
}

void DecoratedTextField::changeEvent(QEvent* event) {
  if (event->type() == QEvent::EnabledChange) update();
  QWidget::changeEvent(event);
}

void DecoratedTextField::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  double width = decoration_.enabledBorderWidth;
  Argb color = decoration_.enabledBorderColor;
  // Disabled takes precedence over focused, and focused over enabled.
  if (!isEnabled()) {
    width = decoration_.disabledBorderWidth;
    color = decoration_.disabledBorderColor;
  } else if (edit_->hasFocus()) {
    width = decoration_.focusedBorderWidth;
    color = decoration_.focusedBorderColor;
  }
  const bool floats = labelFloats();
  const QString label = QString::fromStdString(decoration_.label);
  const QFont labelFont = robotoFont(floats ? kFloatingLabelSize : kLabelSize);
  const bool gap = floats && !label.isEmpty() && !decoration_.underline;
  // Measured only when floating: the gap and the floating label need it.
  const int labelWidth = floats ? QFontMetrics(labelFont).horizontalAdvance(label) : 0;
  if (width > 0) {
    // The outline is filled as a ring rather than stroked: the raster engine fills a shape
    // row by row, while a stroke is traced pixel by pixel along the whole outline.
    QPainterPath ring;
    ring.setFillRule(Qt::OddEvenFill);
    if (decoration_.underline) {
      ring.addRect(QRectF(0, height() - width, this->width(), width));
    } else {
      // The box starts 8 below the top, the middle of the 16 high strip for the floating label, so
      // that label sits across the top border.
      const QRectF outer = QRectF(rect()).adjusted(0, 8, 0, 0);
      // The corner radius is 4 at the middle of the border: a width of 2 gives 5 outside and 3
      // inside. Odd-even filling leaves the inner shape empty; the inner radius stops at 0 for
      // widths above 8.
      ring.addRoundedRect(outer, 4 + width / 2, 4 + width / 2);
      ring.addRoundedRect(outer.adjusted(width, width, -width, -width),
                          std::max(0.0, 4 - width / 2), std::max(0.0, 4 - width / 2));
    }
    if (gap) {
      // A gap in the top border for the floating label.
      const int gapHeight = 8 + static_cast<int>(std::ceil(width)) + 1;
      // The label begins at 12, so the gap leaves 4 on either side: a label 50 wide covers 12 to
      // 62 and the gap 8 to 66. Its height covers the offset of 8, the border width rounded up and
      // one spare pixel.
      painter.setClipRegion(QRegion(rect()) - QRegion(8, 0, labelWidth + 8, gapHeight));
    }
    painter.fillPath(ring, toQColor(color));
    // The clip has to go before the label is drawn, since the label lies in the area cut out.
    painter.setClipping(false);
  }
  if (label.isEmpty()) return;
  painter.setFont(labelFont);
  if (floats) {
    painter.setPen(toQColor(decoration_.floatingLabelColor));
    painter.drawText(QRectF(12, 0, labelWidth + 4, 16), Qt::AlignLeft | Qt::AlignVCenter, label);
  } else {
    painter.setPen(toQColor(decoration_.labelColor));
    painter.drawText(QRectF(12, 8, this->width() - 24, height() - 8),
                     Qt::AlignLeft | Qt::AlignVCenter, label);
  }
}
