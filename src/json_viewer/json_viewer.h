#pragma once

// The JSON viewer page ("JSONViewer"): a screen's data as colored JSON (view mode) or in a
// code editor (edit mode), with copy, edit, save, discard and refresh actions.
//
// The page also opens a JSON file on its own (the standalone mode of the program): the
// view then works straight from the file's bytes, the pretty text is made only when it is
// copied or edited, and a save writes a new file chosen by the user.

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <source_location>
#include <string>
#include <vector>

#include "style/fonts.h"
#include "utilities/json_access.h"
#include "json_viewer/json_viewer_types.h"
#include "widgets/loading_screen.h"

class AppBar;
class CodeFindController;
class CodeFindPanelView;
class ColoredJsonViewer;
class JsonCodeEditor;
class JsonComparisonView;
class JsonDocument;
class JsonPathBar;
class QLabel;
class QStackedLayout;
class QStackedWidget;
class QTimer;
class QToolButton;

class JsonViewer : public QWidget {
  Q_OBJECT
 public:
  using ApplyChanges = std::function<void(const Json&)>;
  using RefreshData = std::function<QCoro::Task<Json>()>;
  // Standalone saves: the path of the new file (empty when the user cancels).
  using SaveTarget = std::function<QString(const QString& sourcePath)>;

  static constexpr std::size_t kLoadingScreenThreshold = 100000;  // characters
  // Above this size the editor's caret has no path (its text would be copied to index it).
  static constexpr std::size_t kMaxEditorPathBytes = 64u * 1024u * 1024u;
  // Standalone documents above this size are not decoded for a redacted copy.
  static constexpr std::size_t kMaxRedactedBytes = 64u * 1024u * 1024u;
  // Deeper text is refused on save: decoding and printing it would exhaust the stack.
  static constexpr std::uint32_t kMaxSaveDepth = 1000;

  JsonViewer(Json responseData, QString windowTitle,
             JsonViewerUsingLoadingScreen showLoadingScreen = JsonViewerUsingLoadingScreen::no,
             JsonViewerToUse jsonViewerToUse = JsonViewerToUse::internal,
             JsonEditorToUse jsonEditorToUse = JsonEditorToUse::codeEditor,
             JsonViewEditMode jsonDefaultMode = JsonViewEditMode::view,
             ApplyChanges applyChanges = {}, RefreshData refreshData = {},
             QWidget* parent = nullptr);
  // A document already in memory (a mapped file). `saveTarget` null uses a file dialog.
  static JsonViewer* forDocument(std::shared_ptr<JsonDocument> document, QString windowTitle,
                                 SaveTarget saveTarget = {}, QWidget* parent = nullptr);
  ~JsonViewer() override;

  const Json responseData;
  const QString viewerTitle;  // also the QWidget window title
  const JsonViewerUsingLoadingScreen showLoadingScreen;
  const JsonViewerToUse jsonViewerToUse;
  const JsonEditorToUse jsonEditorToUse;
  const JsonViewEditMode jsonDefaultMode;
  const ApplyChanges applyChanges;
  const RefreshData refreshData;

  // State.
  void setCurrentMode(JsonViewEditMode mode, std::source_location caller = std::source_location::current());
  JsonViewEditMode getCurrentMode(std::source_location caller = std::source_location::current()) const;
  BuildMode buildMode() const { return buildMode_; }
  // The data pretty-printed with two blanks per level (what Copy copies).
  const std::string& jsonText();
  const Json& jsonData() const { return jsonData_; }
  bool useLoadingScreen();

  // The actions of the title bar.
  void copyToClipboard();
  void editJson();
  void discardChanges();
  // False when the edited text could not be saved (the page stays in edit mode).
  bool saveChanges();
  QCoro::Task<void> refresh();

  // The path of the value under the cursor (view mode) or the editor's caret (edit mode),
  // "$..." or empty when there is none.
  QString currentPath() const;
  void copyPath();
  // Selects the node `depth` segments below the root on the current path.
  void selectPathNode(int depth);

  // The data the screen showed before this (memory only); "Compare with Previous" compares
  // with it. A refresh makes the replaced data the previous one.
  void setPreviousData(std::optional<Json> previous);
  const std::optional<Json>& previousData() const { return previousData_; }
  // Shows the comparison, or leaves it when shown. False when there is nothing to compare.
  bool compareWithPrevious();
  bool isComparing() const { return comparing_; }

  // The data with the patient's personal values replaced by markers, pretty-printed.
  // Empty with `error` set when it cannot be made.
  std::string redactedText(QString* error = nullptr);
  void copyRedacted();
  // Writes the redacted copy to a new file; never onto the opened file.
  bool saveRedacted();
  void setRedactedSaveTarget(SaveTarget target) { redactedSaveTarget_ = std::move(target); }

  AppBar* appBar() const { return appBar_; }
  ColoredJsonViewer* coloredView() const { return coloredView_; }
  // Created on the first edit.
  JsonCodeEditor* editor() const { return editor_; }
  CodeFindPanelView* findPanel() const { return findPanel_; }
  JsonPathBar* pathBar() const { return pathBar_; }
  JsonComparisonView* comparisonView() const { return comparison_; }
  // The reason the last save was refused, shown above the editor (hidden when none).
  QLabel* saveError() const { return saveError_; }
  LoadingScreen* loadingScreen() const { return loading_; }

 signals:
  // After every redraw of the page.
  void redrawn();

 private:
  JsonViewer(std::shared_ptr<JsonDocument> document, QString windowTitle, SaveTarget saveTarget,
             QWidget* parent);
  void initState();
  void redraw();
  void addCallbacks();
  void buildContent();
  void ensureEditor();
  void loadEditor();
  void notice(const QString& message);
  // Logs `logLine` (English) and shows `shown` (the language shown).
  void failure(const std::string& logLine, const QString& shown);
  QToolButton* actionButton(MaterialIcon icon, const QString& tooltip, const QString& name);
  bool writeDocument(const std::string& text);
  void updatePath();
  void updateEditorPath();
  std::shared_ptr<JsonDocument> editorDocument();
  void showSaveError(const std::string& logLine, const QString& reason);

  BuildMode buildMode_ = BuildMode::loading;
  std::string jsonText_;
  bool jsonTextReady_ = false;
  // jsonText_ is the pretty print of the valid document_, line for line its index's lines.
  bool textFromDocument_ = false;
  JsonViewEditMode currentMode_ = JsonViewEditMode::view;
  Json jsonData_ = Json::object();
  std::shared_ptr<JsonDocument> document_;  // standalone, until saved
  SaveTarget saveTarget_;
  bool standalone_ = false;
  bool viewStale_ = true;
  bool callbacksAdded_ = false;
  std::optional<Json> previousData_;
  bool comparing_ = false;
  SaveTarget redactedSaveTarget_;
  std::shared_ptr<JsonDocument> editorDocument_;  // index of the editor's text, when current
  bool editorTextChanged_ = true;
  std::vector<std::uint64_t> pathLines_;  // first line of each node on the shown path
  QStringList unredactedFiles_;           // files a redacted copy must never replace

  QStackedLayout* stack_ = nullptr;
  QPointer<LoadingScreen> loading_;
  QWidget* content_ = nullptr;
  AppBar* appBar_ = nullptr;
  QStackedWidget* body_ = nullptr;
  ColoredJsonViewer* coloredView_ = nullptr;
  QWidget* editorPage_ = nullptr;
  JsonCodeEditor* editor_ = nullptr;
  CodeFindController* findController_ = nullptr;
  CodeFindPanelView* findPanel_ = nullptr;
  QToolButton* discardButton_ = nullptr;
  QToolButton* saveButton_ = nullptr;
  QToolButton* editButton_ = nullptr;
  QToolButton* refreshButton_ = nullptr;
  QToolButton* copyButton_ = nullptr;
  QToolButton* compareButton_ = nullptr;
  QToolButton* copyRedactedButton_ = nullptr;
  QToolButton* saveRedactedButton_ = nullptr;
  JsonPathBar* pathBar_ = nullptr;
  JsonComparisonView* comparison_ = nullptr;
  QLabel* saveError_ = nullptr;
  QTimer* editorPathTimer_ = nullptr;
};

// Length of UTF-8 text in UTF-16 code units (the characters the loading-screen rule counts).
std::size_t utf16Length(std::string_view utf8);
