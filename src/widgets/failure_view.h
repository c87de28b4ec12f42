#pragma once

// What a screen shows when its data could not be loaded: a plain sentence, the technical
// detail in smaller text under it, "Try again" and, where there is one, the way back.
// Shown (or given new texts while shown) it announces its sentence and detail, unless its
// "Try again" has the focus and speaks the sentence itself.

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;

class FailureView : public QWidget {
  Q_OBJECT
 public:
  // `backLabel` empty: no way-back button.
  FailureView(const QString& sentence, const QString& detail, const QString& backLabel = {},
              QWidget* parent = nullptr);

  void setTexts(const QString& sentence, const QString& detail);
  QString sentence() const;
  QLabel* sentenceLabel() const { return sentence_; }
  QLabel* detailLabel() const { return detail_; }
  QString detail() const;
  QPushButton* retryButton() const { return retry_; }
  QPushButton* backButton() const { return back_; }

 signals:
  void retryRequested();
  void backRequested();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void speakLater();
  QLabel* sentence_;
  QLabel* detail_;
  QPushButton* retry_;
  QPushButton* back_ = nullptr;
};
