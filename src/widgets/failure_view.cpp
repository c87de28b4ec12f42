/*
 * Builds the page shown after a failed load and speaks its texts to assistive technology. The
 * constructor lays out the labels and buttons and forwards their clicks as signals; retrying or
 * leaving is up to whoever is connected. Both showEvent and setTexts lead to speakLater, which
 * waits one event loop turn before deciding whether to announce anything.
 */
#include "widgets/failure_view.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QPointer>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "style/theme.h"
#include "widgets/announcement.h"

namespace {

QLabel* centredText(const QString& text, const QString& objectName) {
  auto* label = new QLabel(text);
  label->setObjectName(objectName);
  // Plain text keeps angle brackets in an error message from being read as markup.
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignCenter);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  label->setAccessibleName(text);
  return label;
}

}  // namespace

FailureView::FailureView(const QString& sentence, const QString& detail, const QString& backLabel,
                         QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("failureView"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 16, 16, 16);
  column->setSpacing(8);
  // With the stretch of 2 at the bottom, this puts a third of the spare height above the content:
  // of 300 spare pixels, 100 go above and 200 below.
  column->addStretch(1);
  sentence_ = centredText(sentence, QStringLiteral("failureSentence"));
  column->addWidget(sentence_);
  detail_ = centredText(detail, QStringLiteral("failureDetail"));
  detail_->setVisible(!detail.isEmpty());
  column->addWidget(detail_);
  column->addSpacing(8);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  retry_ = new QPushButton(QCoreApplication::translate("FailureView", "Try again"));
  retry_->setObjectName(QStringLiteral("failureRetry"));
  retry_->setAccessibleName(QCoreApplication::translate("FailureView", "Try again"));
  // A screen reader that lands on the button reads the failure as its description; setTexts has to
  // keep this in step with the label.
  retry_->setAccessibleDescription(sentence);
  buttons->addWidget(retry_);
  connect(retry_, &QPushButton::clicked, this, &FailureView::retryRequested);
  // Without a label back_ stays null, so users of backButton() must check it.
  if (!backLabel.isEmpty()) {
    back_ = new QPushButton(backLabel);
    back_->setObjectName(QStringLiteral("failureBack"));
    back_->setAccessibleName(backLabel);
    buttons->addWidget(back_);
    connect(back_, &QPushButton::clicked, this, &FailureView::backRequested);
  }
  buttons->addStretch(1);
  column->addLayout(buttons);
  column->addStretch(2);
  // Focus given to the view goes to "Try again", the button speakLater checks.
  setFocusProxy(retry_);
  onThemeChange(this, [this] {
    const AppColors colors = AppConfig::colors();
    fillBackground(this, colors.screenBackground);
    TextStyle body = colors.bodyTextStyle();
    body.size = 16;
    applyTextStyle(sentence_, body);
    TextStyle muted = colors.bodyTextStyle();
    muted.color = colors.mutedText;
    muted.size = 12;
    applyTextStyle(detail_, muted);
  });
}

void FailureView::setTexts(const QString& sentence, const QString& detail) {
  sentence_->setText(sentence);
  // The accessible names were set explicitly, so they do not follow the label's text and are
  // updated by hand.
  sentence_->setAccessibleName(sentence);
  detail_->setText(detail);
  detail_->setAccessibleName(detail);
  detail_->setVisible(!detail.isEmpty());
  retry_->setAccessibleDescription(sentence);
  // A hidden view stays silent here, because showEvent will speak the new texts.
  if (isVisible()) speakLater();
}

void FailureView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  speakLater();
}

void FailureView::speakLater() {
  // On the next turn, when the page has placed the focus: a focused "Try again" speaks the
  // sentence as its description, so the sentence is announced only otherwise.
  QTimer::singleShot(0, this, [self = QPointer<FailureView>(this)] {
    // Checked again when the timer fires, since the view may have been hidden or the focus moved
    // meanwhile. The texts are also read now, so the latest ones are spoken.
    if (!self || !self->isVisible() || self->retry_->hasFocus()) return;
    const QString detail = self->detail_->isVisible() ? self->detail_->text() : QString();
    announce(self, detail.isEmpty() ? self->sentence() : self->sentence() + QStringLiteral(" ") + detail);
  });
}

QString FailureView::sentence() const { return sentence_->text(); }
QString FailureView::detail() const { return detail_->text(); }
