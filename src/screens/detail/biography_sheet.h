#pragma once

// The biography of a doctor or a location in a side sheet that slides in from the right
// over a light grey barrier; Escape, the close button or a click on the barrier closes it.
// The HTML is sanitized first, nothing is loaded from outside, and links open only through
// the UrlLauncher.

#include <QPointer>
#include <QTextBrowser>
#include <QWidget>
#include <string>

class QPropertyAnimation;
class QToolButton;

// A text view that never fetches a resource (images, style sheets, files).
class BiographyBrowser : public QTextBrowser {
  Q_OBJECT
 public:
  explicit BiographyBrowser(QWidget* parent = nullptr);
  QVariant loadResource(int type, const QUrl& name) override;
  // Opens a link of the biography; false when it is refused or cannot be opened.
  bool openLink(const QUrl& url);
};

class BiographySheet : public QWidget {
  Q_OBJECT
 public:
  // Covers `screen`; `bioHtml` is the service's biography (unsanitized).
  BiographySheet(QWidget* screen, std::string title, std::string bioHtml);

  BiographyBrowser* browser() const { return browser_; }
  QWidget* panel() const { return panel_; }
  QToolButton* closeButton() const { return close_; }
  // The document as handed to the view.
  const QString& documentHtml() const { return document_; }
  void open();
  void close();

 signals:
  void closed();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void render();
  void placePanel(bool shown);
  int panelWidth() const;
  std::string bio_;
  QWidget* panel_;
  BiographyBrowser* browser_;
  QToolButton* close_;
  QString document_;
  QPointer<QPropertyAnimation> animation_;
};
