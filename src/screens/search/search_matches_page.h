#pragma once

// The provider search page: the title bar "Provider Search" with a close button back to the
// dashboard, the Doctors and Locations tabs, and one search screen per tab. Each tab keeps
// its search, results and typed text while the other is shown.

#include <QWidget>

#include "services/web_context.h"

class AppBar;
class ProviderSearchWidget;
class QStackedWidget;
class QTabBar;
class QToolButton;
class TabSvg;

class SearchMatches : public QWidget {
  Q_OBJECT
 public:
  SearchMatches(QString title = QStringLiteral("Provider Search"),
                ProfileImageType profileImageType = ProfileImageType::square, bool debug = false,
                QWidget* parent = nullptr);

  const QString title;
  const ProfileImageType profileImageType;
  const bool debug;

  int selectedTab() const { return selectedTab_; }
  void selectTab(int index);

  AppBar* appBar() const { return appBar_; }
  QTabBar* tabBar() const { return tabs_; }
  QToolButton* closeButton() const { return close_; }
  TabSvg* tabPicture(int index) const { return index == 0 ? doctorPicture_ : locationPicture_; }
  ProviderSearchWidget* doctorSearch() const { return doctors_; }
  ProviderSearchWidget* locationSearch() const { return locations_; }

 protected:
  // The page starts in the search field of the current tab.
  void showEvent(QShowEvent* event) override;

 private:
  void onTabChange(int index);
  void focusSearchField();

  int selectedTab_ = 0;
  bool startedFocus_ = false;
  AppBar* appBar_;
  QTabBar* tabs_;
  QToolButton* close_;
  TabSvg* doctorPicture_;
  TabSvg* locationPicture_;
  QStackedWidget* stack_;
  ProviderSearchWidget* doctors_;
  ProviderSearchWidget* locations_;
};
