#pragma once

// The detail screen of one doctor or one location: a title bar with the way back, the name
// heading row (the id opens the raw response), the heading information row (picture,
// rating, distance, address, contacts, biography link), the chips of a location, and the
// scrolling body of sections. It is measured in two passes (SearchDetailHeightsCalculator).

#include <QPointer>
#include <QWidget>
#include <map>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <string>

#include "json_viewer/keyboard_shortcuts.h"
#include "models/search_detail_response.h"
#include "screens/detail/biography_sheet.h"
#include "utilities/json_access.h"
#include "widgets/search_detail_heights.h"
#include "widgets/section_measurement.h"

class JsonViewer;

// The screen's configuration, built once per opening.
struct SearchDetail {
  // The record is the response's doctor, or its location when it has no doctor.
  SearchDetail(SearchDetailServiceResponse detailResponse, std::string originLabel)
      : detailResponse(std::move(detailResponse)), originLabel(std::move(originLabel)) {}
  SearchDetailServiceResponse detailResponse;
  std::string originLabel;
};

class SearchDetailScreen : public QWidget {
  Q_OBJECT
 public:
  explicit SearchDetailScreen(SearchDetail config,
                              DetailVisibilityToggles toggles = DetailVisibilityToggles(),
                              QWidget* parent = nullptr);
  ~SearchDetailScreen() override;

  const SearchDetail& config() const { return config_; }
  // The shown response (replaced when edited JSON is applied).
  const SearchDetailServiceResponse& detailResponse() const { return current_; }
  bool isDoctor() const { return current_.doctor.has_value(); }
  std::string id() const;
  std::string name() const;
  bool offstage() const { return cycle_ ? cycle_->offstage : true; }
  SearchDetailHeightsCalculator& bodyHeights() { return *bodyHeights_; }
  const DetailVisibilityToggles& visibilityToggles() const { return toggles_; }
  KeyboardShortcuts* shortcuts() const { return shortcuts_; }
  BiographySheet* biographySheet() const { return sheet_; }

  // "Address", the doctor's address location name, or none without an address.
  std::optional<std::string> addressHeading() const;
  // The biography document shown by the sheet, or none.
  std::optional<std::string> bioHtml() const;
  bool hasBio() const { return bioHtml().has_value(); }

  // The id tap: the viewer on the response the screen was opened with.
  JsonViewer* showDebugJSON();
  // Applies an edited response (the keyboard shortcut's save); false when it is refused.
  bool applyJson(const Json& map);
  // A new detail request for the shown id (the viewer's refresh).
  QCoro::Task<Json> refreshData();
  void openBiography();
  void recalcHeights();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void rebuild();
  QWidget* buildPage();
  QWidget* buildAppBar();
  QWidget* buildList();
  QWidget* buildNameHeading();
  QWidget* buildHeadingInfo();
  QWidget* buildChips();
  // `leading`: the heading rows, put in the same scroll view when the page scrolls whole.
  QWidget* buildDoctorBody(std::vector<QWidget*> leading = {});
  QWidget* buildLocationBody(std::vector<QWidget*> leading = {});
  // In a short window (a large zoom) the fixed heading rows would leave the sections less
  // room than they take themselves; then they scroll away with the sections.
  bool wholePageScrolls() const;
  QWidget* schedulingButton();
  QWidget* schedulingRow();
  SectionKeyPtr key(const std::string& name) { return bodyHeights_->section(name).key; }
  double measured(const std::string& name) const;
  void addSection(std::vector<QWidget*>& children, const std::string& name, bool hasData,
                  bool show, const std::string& label, std::optional<std::string> semanticLabel,
                  const std::function<QWidget*()>& content, double top = 2, double bottom = 7);

  SearchDetail config_;
  SearchDetailServiceResponse current_;
  DetailVisibilityToggles toggles_;
  std::unique_ptr<SearchDetailHeightsCalculator> bodyHeights_;
  std::unique_ptr<MeasuringCycle> cycle_;
  std::map<std::string, double> measured_;
  QPointer<QWidget> page_;
  QPointer<KeyboardShortcuts> shortcuts_;
  QPointer<BiographySheet> sheet_;
  bool laidOutOnce_ = false;
};
