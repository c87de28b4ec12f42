#pragma once

// The dashboard's side menu: a drawer that slides in over the page from the left, with a
// header and a list of entries. Escape or a click beside the drawer closes it.

#include <QIcon>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

class QPushButton;
class QVBoxLayout;
class QVariantAnimation;

class SideMenu : public QWidget {
  Q_OBJECT
 public:
  static constexpr int drawerWidth = 304;

  struct Entry {
    QString objectName;
    std::function<QIcon()> icon;       // taken again after a theme switch
    std::function<QString()> text;     // taken again by refreshTexts()
    std::function<void()> action;
  };

  // Covers `page` (its parent) while open.
  SideMenu(const QString& title, const QString& versionLine, const QString& headerLabel,
           QWidget* page);

  // Adds an entry at `index` (-1: at the end).
  QPushButton* addEntry(Entry entry, int index = -1);
  // Adds a row of its own controls at `index` of the list (-1: at the end).
  void addRow(QWidget* row, int index = -1);
  const std::vector<QPushButton*>& entryButtons() const { return buttons_; }
  QPushButton* entry(const QString& objectName) const;
  QWidget* header() const { return header_; }
  QWidget* drawer() const { return drawer_; }
  // Re-reads the entries' texts (the current theme mark).
  void refreshTexts();
  // The header's texts, again after a language switch.
  void setHeaderTexts(const QString& title, const QString& versionLine, const QString& headerLabel);

  void openDrawer();
  void closeDrawer();
  bool isOpen() const { return open_; }

 signals:
  void opened();
  void closed();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void placeDrawer(int x);
  void chainTabOrder();
  void applyColors();
  QWidget* drawer_;
  QWidget* header_;
  class QLabel* titleLabel_ = nullptr;
  class QLabel* versionLabel_ = nullptr;
  QVBoxLayout* entries_;
  std::vector<QPushButton*> buttons_;
  std::vector<Entry> specs_;
  QVariantAnimation* slide_;
  bool open_ = false;
  QPointer<QWidget> focusBefore_;
};
