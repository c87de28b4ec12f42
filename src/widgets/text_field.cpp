#include "widgets/text_field.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include "style/theme.h"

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
  setFocusProxy(edit_);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  edit_->setFrame(false);
  edit_->installEventFilter(this);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(12, 20, 12, 6);
  layout->addWidget(edit_, 1);
  connect(edit_, &QLineEdit::textChanged, this, [this] {
    updateHint();
    update();
  });
  onThemeChange(this, [this] { applyTheme(); });
}

void DecoratedTextField::applyTheme() {
  decoration_ = decorationSource_();
  const TextStyle style = textStyleSource_();
  edit_->setFont(fontFor(style));
  edit_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: %1; "
                                      "lineedit-password-character: 8226; }")
                           .arg(cssColor(style.color)));
  QPalette palette = edit_->palette();
  palette.setColor(QPalette::PlaceholderText, toQColor(decoration_.hintColor));
  edit_->setPalette(palette);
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
  edit_->setEchoMode(obscured ? QLineEdit::Password : QLineEdit::Normal);
}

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
  edit_->setPlaceholderText(showHint ? QString::fromStdString(decoration_.hint) : QString());
}

QSize DecoratedTextField::sizeHint() const { return {280, kFieldHeight}; }
QSize DecoratedTextField::minimumSizeHint() const { return {80, kFieldHeight}; }

bool DecoratedTextField::eventFilter(QObject* watched, QEvent* event) {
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
  if (!isEnabled()) {
    width = decoration_.disabledBorderWidth;
    color = decoration_.disabledBorderColor;
  } else if (edit_->hasFocus()) {
    width = decoration_.focusedBorderWidth;
    color = decoration_.focusedBorderColor;
  }
  QPen pen(toQColor(color), width);
  painter.setPen(pen);
  const bool floats = labelFloats();
  const QString label = QString::fromStdString(decoration_.label);
  QFont labelFont = robotoFont(floats ? kFloatingLabelSize : kLabelSize);
  const int labelWidth = QFontMetrics(labelFont).horizontalAdvance(label);
  const double half = width / 2.0;
  if (decoration_.underline) {
    const double y = height() - half;
    painter.drawLine(QPointF(0, y), QPointF(this->width(), y));
  } else {
    const QRectF box = QRectF(rect()).adjusted(half, 8 + half, -half, -half);
    QPainterPath path;
    path.addRoundedRect(box, 4, 4);
    if (floats && !label.isEmpty()) {
      // Leave a gap in the top border for the floating label.
      QPainterPath all;
      all.addRect(QRectF(rect()));
      QPainterPath gap;
      gap.addRect(QRectF(8, 0, labelWidth + 8, 8 + width + 1));
      painter.setClipPath(all.subtracted(gap));
    }
    painter.drawPath(path);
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
