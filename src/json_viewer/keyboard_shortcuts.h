#pragma once

// Wraps a main screen's content: Control+T, Alt+T or Meta+T (that modifier alone) opens the
// JSON viewer page on the screen's data, with the screen's handlers for saved edits and
// reloads. The bindings act while the keyboard focus is inside the wrapped content.

#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "utilities/json_access.h"
#include "json_viewer/json_viewer.h"

class KeyboardShortcuts : public QWidget {
  Q_OBJECT
 public:
  using DataSource = std::function<std::optional<Json>()>;
  using SetData = std::function<void(const Json&)>;

  KeyboardShortcuts(QWidget* child, QString title, DataSource dataSource, SetData onSetData = {},
                    JsonViewer::RefreshData onRefreshData = {}, bool autofocus = false,
                    JsonViewerUsingLoadingScreen showLoadingScreen =
                        JsonViewerUsingLoadingScreen::no,
                    QWidget* parent = nullptr);

  QWidget* child() const { return child_; }
  const QString title;
  const DataSource dataSource;
  const SetData onSetData;
  const JsonViewer::RefreshData onRefreshData;
  const bool autofocus;
  const JsonViewerUsingLoadingScreen showLoadingScreen;

  // The screen's data, or an empty object when the source yields nothing.
  Json data() const;
  // Pushes the viewer page "JSONViewer" on the navigator of `screenContext`.
  JsonViewer* showDebugJSON(QWidget* screenContext);
  void notifyDataChanged(const Json& map);

  // Notes the data the screen shows now; when it differs from the data noted last, that one
  // becomes the previous data ("Compare with Previous" in the viewer). Called when the
  // screen is shown and when the viewer opens; a screen may call it when a new answer
  // arrives. Memory only.
  void recordShown();
  const std::optional<Json>& previousData() const;

  // A number that changes whenever the data may have changed. With it, noting the data on
  // show costs nothing while the number stays, and the data is converted only when the
  // viewer or its comparison needs it (a large record takes long to convert).
  void setDataVersion(std::function<std::uint64_t()> version) { dataVersion_ = std::move(version); }
  // Called by a screen with a data version just before its data is replaced: `replaced`
  // gives the data being replaced, in case it was noted and not converted yet.
  void keepReplacedData(std::function<Json()> replaced);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void bind(QKeyCombination keys, const char* logLine);
  // Converts what is noted: the last noted data that differs from the shown one becomes
  // the previous data, and only the shown one stays noted.
  void settle() const;

  struct Noted {
    std::function<Json()> make;  // gives the data while `json` is not made yet
    std::optional<Json> json;
  };
  QWidget* child_;
  std::function<std::uint64_t()> dataVersion_;
  std::optional<std::uint64_t> notedVersion_;
  // Oldest first; the last is the data shown.
  mutable std::vector<Noted> noted_;
  mutable std::optional<Json> previous_;
};
