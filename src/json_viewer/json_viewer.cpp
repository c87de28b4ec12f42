#include "json_viewer/json_viewer.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QSaveFile>
#include <QShortcut>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/platform_interfaces.h"
#include "style/theme.h"
#include "utilities/app_log.h"
#include "utilities/json_lines.h"
#include "widgets/app_bar.h"
#include "json_viewer/code_find_controller.h"
#include "json_viewer/code_find_panel_view.h"
#include "json_viewer/colored_json_viewer.h"
#include "json_viewer/json_code_editor.h"
#include "json_viewer/json_document.h"
#include "json_viewer/json_viewer_icons.h"
#include "widgets/loading_screen.h"
#include "widgets/snackbar.h"

namespace {

constexpr Argb kPageBackground = 0xFF1E1E1E;
constexpr Argb kNoticeBackground = 0xFF323232;  // the toolkit's default message bar
constexpr int kFailureNoticeMs = 6000;

std::string callerText(const std::source_location& loc) {
  return memberName(loc.function_name()) + " (" + relativeSourcePath(loc.file_name()) + ":" +
         std::to_string(loc.line()) + ":" + std::to_string(loc.column()) + ")";
}

std::string pretty(const Json& data) {
  return data.dump(2, ' ', false, Json::error_handler_t::replace);
}

// "parse error at line 2, column 5: ..." without the library's bracketed prefix.
std::string parseMessage(const std::exception& error) {
  std::string text = error.what();
  if (!text.empty() && text[0] == '[') {
    const auto end = text.find("] ");
    if (end != std::string::npos) text.erase(0, end + 2);
  }
  return text;
}

}  // namespace

std::size_t utf16Length(std::string_view utf8) {
  std::size_t units = 0;
  for (unsigned char c : utf8) {
    if ((c & 0xC0) != 0x80) ++units;  // one per character start
    if (c >= 0xF0) ++units;           // characters beyond the BMP take two
  }
  return units;
}

JsonViewer::JsonViewer(Json data, QString title, JsonViewerUsingLoadingScreen loadingScreen,
                       JsonViewerToUse viewer, JsonEditorToUse editor, JsonViewEditMode defaultMode,
                       ApplyChanges apply, RefreshData refreshFn, QWidget* parent)
    : QWidget(parent),
      responseData(std::move(data)),
      viewerTitle(std::move(title)),
      showLoadingScreen(loadingScreen),
      jsonViewerToUse(viewer),
      jsonEditorToUse(editor),
      jsonDefaultMode(defaultMode),
      applyChanges(std::move(apply)),
      refreshData(std::move(refreshFn)) {
  jsonData_ = responseData;
  initState();
}

JsonViewer::JsonViewer(std::shared_ptr<JsonDocument> document, QString title,
                       SaveTarget saveTarget, QWidget* parent)
    : QWidget(parent),
      responseData(Json::object()),
      viewerTitle(std::move(title)),
      showLoadingScreen(JsonViewerUsingLoadingScreen::no),
      jsonViewerToUse(JsonViewerToUse::internal),
      jsonEditorToUse(JsonEditorToUse::codeEditor),
      jsonDefaultMode(JsonViewEditMode::view),
      document_(std::move(document)),
      saveTarget_(std::move(saveTarget)),
      standalone_(true) {
  initState();
}

JsonViewer* JsonViewer::forDocument(std::shared_ptr<JsonDocument> document, QString title,
                                    SaveTarget saveTarget, QWidget* parent) {
  return new JsonViewer(std::move(document), std::move(title), std::move(saveTarget), parent);
}

JsonViewer::~JsonViewer() = default;

void JsonViewer::initState() {
  setObjectName(QStringLiteral("jsonViewer"));
  setWindowTitle(viewerTitle);
  fillBackground(this, kPageBackground);
  stack_ = new QStackedLayout(this);
  setCurrentMode(JsonViewEditMode::view);
  // The standalone document is pretty-printed only when copied or edited.
  if (!document_) jsonText();
  buildMode_ = useLoadingScreen() ? BuildMode::loading : BuildMode::viewer;
  // The viewer's own refresh keys; they act even while its find field or editor has the
  // focus, and come before the window's reload.
  if (refreshData) {
    for (const QKeySequence& keys : {QKeySequence(Qt::ControlModifier | Qt::Key_R),
                                     QKeySequence(Qt::Key_F5)}) {
      auto* shortcut = new QShortcut(keys, this);
      shortcut->setContext(Qt::WidgetWithChildrenShortcut);
      connect(shortcut, &QShortcut::activated, this, [this] { refresh(); });
    }
  }
  redraw();
}

void JsonViewer::setCurrentMode(JsonViewEditMode mode, std::source_location caller) {
  currentMode_ = mode;
  clog.info("JsonViewerState: currentMode set to " + toString(mode) + " from " +
            callerText(caller));
}

JsonViewEditMode JsonViewer::getCurrentMode(std::source_location caller) const {
  clog.info("JsonViewerState: getCurrentMode " + toString(currentMode_) + " called from " +
            callerText(caller));
  return currentMode_;
}

const std::string& JsonViewer::jsonText() {
  if (!jsonTextReady_) {
    if (document_) {
      document_->waitUntilIndexed();
      const std::string_view bytes = document_->bytes();
      // Text that is not valid JSON goes to the editor as it is, to be fixed there.
      jsonText_ = document_->index().error() ? std::string(bytes) : jsonlines::prettyPrint(bytes);
    } else {
      jsonText_ = pretty(jsonData_);
    }
    jsonTextReady_ = true;
  }
  return jsonText_;
}

bool JsonViewer::useLoadingScreen() {
  switch (showLoadingScreen) {
    case JsonViewerUsingLoadingScreen::yes: return true;
    case JsonViewerUsingLoadingScreen::no: return false;
    case JsonViewerUsingLoadingScreen::auto_:
      return utf16Length(jsonText()) > kLoadingScreenThreshold;
  }
  return false;
}

void JsonViewer::addCallbacks() {
  if (callbacksAdded_) return;
  callbacksAdded_ = true;
  // After the loading screen's frame, 200 ms more, then the viewer.
  QTimer::singleShot(0, this, [this] {
    if (buildMode_ != BuildMode::loading) return;
    QTimer::singleShot(200, this, [this] {
      buildMode_ = BuildMode::viewer;
      redraw();
    });
  });
}

void JsonViewer::redraw() {
  if (buildMode_ == BuildMode::loading) {
    addCallbacks();
    if (!loading_) {
      loading_ = new LoadingScreen(QStringLiteral("Loading JSON Viewer..."),
                                   QStringLiteral("Loading..."));
      stack_->addWidget(loading_);
    }
    stack_->setCurrentWidget(loading_);
    emit redrawn();
    return;
  }
  if (!content_) buildContent();
  const bool viewing = getCurrentMode() == JsonViewEditMode::view;
  appBar_->setTitle(viewing ? viewerTitle : QStringLiteral("Editing ") + viewerTitle);
  const bool editing = getCurrentMode() == JsonViewEditMode::edit;
  discardButton_->setVisible(editing);
  saveButton_->setVisible(editing);
  editButton_->setVisible(!editing);
  if (viewStale_) {
    if (document_) {
      coloredView_->setDocument(document_);
    } else {
      coloredView_->setJsonString(jsonData_.dump(-1, ' ', false, Json::error_handler_t::replace));
    }
    viewStale_ = false;
  }
  if (editing) {
    ensureEditor();
    body_->setCurrentWidget(editorPage_);
  } else {
    body_->setCurrentWidget(coloredView_);
  }
  stack_->setCurrentWidget(content_);
  if (loading_) {
    stack_->removeWidget(loading_);
    loading_->deleteLater();
  }
  emit redrawn();
}

QToolButton* JsonViewer::actionButton(MaterialIcon icon, const QString& tooltip,
                                      const QString& name) {
  auto* button = new QToolButton();
  button->setObjectName(name);
  button->setIcon(materialIcon(icon, Qt::white, 24));
  button->setIconSize(QSize(24, 24));
  button->setToolTip(tooltip);
  button->setAccessibleName(tooltip);
  button->setAutoRaise(true);
  button->setStyleSheet(QStringLiteral(
      "QToolButton { border: none; padding: 8px; border-radius: 20px; background: transparent; }"
      "QToolButton:hover { background: rgba(255, 255, 255, 30); }"
      "QToolButton:pressed { background: rgba(255, 255, 255, 60); }"));
  return button;
}

void JsonViewer::buildContent() {
  content_ = new QWidget();
  auto* column = new QVBoxLayout(content_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  appBar_ = new AppBar(viewerTitle);
  auto* actions = new QWidget();
  auto* row = new QHBoxLayout(actions);
  row->setContentsMargins(0, 0, 15, 0);
  row->setSpacing(0);
  discardButton_ = actionButton(JsonViewerIcons::cancel, QStringLiteral("Discard Changes"),
                                QStringLiteral("discardChanges"));
  saveButton_ = actionButton(JsonViewerIcons::save, QStringLiteral("Save Changes"),
                             QStringLiteral("saveChanges"));
  editButton_ = actionButton(MaterialIcon::edit, QStringLiteral("Edit JSON"),
                             QStringLiteral("editJson"));
  row->addWidget(discardButton_);
  row->addWidget(saveButton_);
  row->addWidget(editButton_);
  if (refreshData) {
    refreshButton_ = actionButton(JsonViewerIcons::refresh, QStringLiteral("Refresh Data"),
                                  QStringLiteral("refreshData"));
    row->addWidget(refreshButton_);
    connect(refreshButton_, &QToolButton::clicked, this, [this] { refresh(); });
  }
  copyButton_ = actionButton(JsonViewerIcons::copy, QStringLiteral("Copy to clipboard"),
                             QStringLiteral("copyToClipboard"));
  row->addWidget(copyButton_);
  appBar_->addActionWidget(actions);
  connect(discardButton_, &QToolButton::clicked, this, &JsonViewer::discardChanges);
  connect(saveButton_, &QToolButton::clicked, this, [this] { saveChanges(); });
  connect(editButton_, &QToolButton::clicked, this, &JsonViewer::editJson);
  connect(copyButton_, &QToolButton::clicked, this, &JsonViewer::copyToClipboard);
  column->addWidget(appBar_);

  auto* bodyFrame = new QWidget();
  fillBackground(bodyFrame, kPageBackground);
  auto* padding = new QVBoxLayout(bodyFrame);
  padding->setContentsMargins(8, 8, 8, 8);
  body_ = new QStackedWidget();
  coloredView_ = new ColoredJsonViewer();
  coloredView_->setProperties(JsonViewerProperties::defaultProperties());
  body_->addWidget(coloredView_);
  editorPage_ = new QWidget();
  body_->addWidget(editorPage_);
  padding->addWidget(body_);
  column->addWidget(bodyFrame, 1);
  stack_->addWidget(content_);
}

void JsonViewer::ensureEditor() {
  if (editor_) return;
  auto* layout = new QVBoxLayout(editorPage_);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  editor_ = new JsonCodeEditor();
  findController_ = new CodeFindController(editor_, editor_);
  findPanel_ = new CodeFindPanelView(findController_);
  layout->addWidget(findPanel_);
  layout->addWidget(editor_, 1);
  connect(editor_, &JsonCodeEditor::findRequested, findPanel_, &CodeFindPanelView::openSearch);
  connect(editor_, &JsonCodeEditor::closeFindRequested, findController_, &CodeFindController::close);
  connect(findPanel_, &CodeFindPanelView::closed, editor_, [this] { editor_->setFocus(); });
  loadEditor();
}

void JsonViewer::loadEditor() {
  if (!editor_) return;
  if (!editor_->loadUtf8(jsonText())) {
    showNotice(this, "Large document: syntax highlighting and folding are off", 3000,
               kNoticeBackground);
  }
}

void JsonViewer::notice(const std::string& message) {
  showNotice(this, message, AppConfig::jsonViewerSnackbarDuration, kNoticeBackground);
}

void JsonViewer::failure(const std::string& message) {
  clog.warning(message);
  showNotice(this, message, kFailureNoticeMs, NamedColors::red500);
}

void JsonViewer::copyToClipboard() {
  notice("JSON copied to clipboard");
  const std::string& text = jsonText();
  Clipboard::instance().setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void JsonViewer::editJson() {
  notice("Editing JSON");
  setCurrentMode(JsonViewEditMode::edit);
  redraw();
}

void JsonViewer::discardChanges() {
  notice("Discarding Changes");
  setCurrentMode(JsonViewEditMode::view);
  loadEditor();
  redraw();
}

bool JsonViewer::saveChanges() {
  notice("Saving JSON");
  if (!editor_) return false;
  // (1) The edited text becomes the page's text, even when it does not decode.
  jsonText_ = editor_->utf8Text();
  jsonTextReady_ = true;
  // (2) It must decode, to an object (a standalone file may also hold a list). The scan
  // names the line of a syntax error and bounds the nesting that decoding handles.
  jsonlines::LineIndex check(jsonText_);
  check.scan();
  if (auto error = check.error(); error && error->message != jsonlines::kNotListOrMap) {
    failure("Could not save the JSON: " + error->message);
    return false;
  }
  if (check.maxDepth() > kMaxSaveDepth) {
    failure("Could not save the JSON: it nests deeper than " + std::to_string(kMaxSaveDepth) +
            " levels");
    return false;
  }
  Json decoded;
  try {
    decoded = Json::parse(jsonText_);
  } catch (const std::exception& e) {
    failure("Could not save the JSON: " + parseMessage(e));
    return false;
  }
  const bool standalone = standalone_;
  if (!decoded.is_object() && !(standalone && decoded.is_array())) {
    failure("Could not save the JSON: the text must be a JSON object, found " +
            jsonx::typeName(decoded));
    return false;
  }
  if (standalone && !writeDocument(jsonText_)) return false;
  // (3) The page shows the new data from now on.
  jsonData_ = std::move(decoded);
  document_.reset();
  viewStale_ = true;
  // (4) The opening screen rebuilds itself from it.
  if (applyChanges) {
    try {
      applyChanges(jsonData_);
    } catch (const std::exception& e) {
      failure(std::string("Could not apply the JSON: ") + e.what());
      return false;
    }
  }
  // (5)
  setCurrentMode(JsonViewEditMode::view);
  redraw();
  return true;
}

bool JsonViewer::writeDocument(const std::string& text) {
  const QString source = document_ ? document_->filePath() : QString();
  QString target;
  if (saveTarget_) {
    target = saveTarget_(source);
  } else {
    target = QFileDialog::getSaveFileName(this, QStringLiteral("Save JSON as"),
                                          QFileInfo(source).absolutePath(),
                                          QStringLiteral("JSON (*.json);;All files (*)"));
  }
  if (target.isEmpty()) {
    notice("Not saved");
    return false;
  }
  if (!source.isEmpty() && QFileInfo(target).absoluteFilePath() == QFileInfo(source).absoluteFilePath()) {
    failure("Could not save the JSON: the opened file is read-only; choose a new file");
    return false;
  }
  QSaveFile file(target);
  if (!file.open(QIODevice::WriteOnly) ||
      file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size()) ||
      !file.commit()) {
    failure("Could not save the JSON to " + target.toStdString() + ": " +
            file.errorString().toStdString());
    return false;
  }
  return true;
}

QCoro::Task<void> JsonViewer::refresh() {
  if (!refreshData) co_return;
  notice("Refreshing JSON");
  QPointer<JsonViewer> self(this);
  Json data;
  try {
    data = co_await refreshData();
  } catch (const std::exception& e) {
    if (self) self->failure(std::string("Could not refresh the JSON: ") + e.what());
    co_return;
  }
  if (!self) co_return;
  jsonData_ = std::move(data);
  jsonText_ = pretty(jsonData_);
  jsonTextReady_ = true;
  document_.reset();
  viewStale_ = true;
  loadEditor();
  redraw();
}
