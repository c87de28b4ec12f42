/*
 * Shows a JSON value or document, lets the user edit and save it, and offers its paths, a
 * comparison with earlier data and redacted copies. The state lives in a few members: the mode,
 * comparing_, viewStale_ and the data, which is document_ when set and jsonData_ otherwise.
 * Methods change these and then call redraw, which builds the page on first use, reloads a stale
 * view and picks the page to show. jsonText makes the text on demand and caches it, so code that
 * replaces the data must replace the cache too. A successful save or refresh drops document_ and
 * goes on with jsonData_.
 */
#include "json_viewer/json_viewer.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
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
#include "utilities/json_path.h"
#include "utilities/json_redact.h"
#include "widgets/accessible_parts.h"
#include "widgets/app_bar.h"
#include "json_viewer/code_find_controller.h"
#include "json_viewer/code_find_panel_view.h"
#include "json_viewer/colored_json_viewer.h"
#include "json_viewer/json_code_editor.h"
#include "json_viewer/json_comparison_view.h"
#include "json_viewer/json_path_bar.h"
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

// Indents by two spaces. Bytes that are not valid UTF-8 become replacement characters, where the
// library's default would throw.
std::string pretty(const Json& data) {
  return data.dump(2, ' ', false, Json::error_handler_t::replace);
}

// "parse error at line 2, column 5: ..." without the library's bracketed prefix.
std::string parseMessage(const std::exception& error) {
  std::string text = error.what();
  if (!text.empty() && text[0] == '[') {
    // Cuts through the first "] "; a message without that mark is returned whole.
    const auto end = text.find("] ");
    if (end != std::string::npos) text.erase(0, end + 2);
  }
  return text;
}

}  // namespace

// Counts UTF-16 units without converting the text. A two-byte "é" (C3 A9) counts 1, since A9 is a
// continuation byte; a four-byte emoji starting with F0 counts 1 as a character start and 1 more
// as a surrogate pair, so 2. The input is taken to be valid UTF-8.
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
  // jsonData_ is the working copy: saving and refreshing replace it, while responseData keeps what
  // was passed in.
  jsonData_ = responseData;
  initState();
}

// Shows a document instead of a value: jsonData_ is not filled until a save or refresh.
// standalone_ turns the comparison off, lets a list be saved as well as an object, and makes
// saving write a file.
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
  // Files listed here hold the JSON with its personal data; saveRedacted refuses them as targets.
  if (document_ && !document_->filePath().isEmpty()) unredactedFiles_ << document_->filePath();
  initState();
}

JsonViewer* JsonViewer::forDocument(std::shared_ptr<JsonDocument> document, QString title,
                                    SaveTarget saveTarget, QWidget* parent) {
  return new JsonViewer(std::move(document), std::move(title), std::move(saveTarget), parent);
}

JsonViewer::~JsonViewer() = default;

// Shared end of both constructors. stack_ and buildMode_ must be set before redraw, which reads
// both.
void JsonViewer::initState() {
  setObjectName(QStringLiteral("jsonViewer"));
  setWindowTitle(viewerTitle);
  fillBackground(this, kPageBackground);
  stack_ = new QStackedLayout(this);
  setCurrentMode(JsonViewEditMode::view);
  // The standalone document is pretty-printed only when copied or edited.
  if (!document_) jsonText();
  buildMode_ = useLoadingScreen() ? BuildMode::loading : BuildMode::viewer;
  redraw();
}

void JsonViewer::setCurrentMode(JsonViewEditMode mode, std::source_location caller) {
  currentMode_ = mode;
  clog.info("JsonViewerState: currentMode set to " + toString(mode) + " from " +
            callerText(caller));
}

// Writes a log line on each call; the path updates, which follow every move of the current line or
// caret, read currentMode_ directly.
JsonViewEditMode JsonViewer::getCurrentMode(std::source_location caller) const {
  clog.info("JsonViewerState: getCurrentMode " + toString(currentMode_) + " called from " +
            callerText(caller));
  return currentMode_;
}

// Makes the text on the first call and returns the cached string afterwards. The reference points
// at jsonText_ itself, so a caller that needs the old text across a save must copy it. For a
// document the first call blocks until the index is complete.
const std::string& JsonViewer::jsonText() {
  if (!jsonTextReady_) {
    if (document_) {
      // Whether the text is valid is known only once the whole document is indexed.
      document_->waitUntilIndexed();
      const std::string_view bytes = document_->bytes();
      // Text that is not valid JSON goes to the editor as it is, to be fixed there.
      textFromDocument_ = !document_->index().error();
      jsonText_ = textFromDocument_ ? jsonlines::prettyPrint(bytes) : std::string(bytes);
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
      // Measuring the text needs the text, so this choice builds it even if nothing else has asked
      // for it yet.
      return utf16Length(jsonText()) > kLoadingScreenThreshold;
  }
  return false;
}

// redraw calls this each time it shows the loading screen; the flag keeps a second pair of timers
// from starting.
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

// Brings the widgets in line with the current state and may be called at any time after initState.
// While loading it shows only the loading screen and returns, so the content and the editor do not
// exist yet at that stage.
void JsonViewer::redraw() {
  if (buildMode_ == BuildMode::loading) {
    addCallbacks();
    if (!loading_) {
      loading_ = new LoadingScreen(tr("Loading JSON Viewer..."), tr("Loading..."));
      stack_->addWidget(loading_);
    }
    stack_->setCurrentWidget(loading_);
    emit redrawn();
    return;
  }
  if (!content_) buildContent();
  const bool viewing = getCurrentMode() == JsonViewEditMode::view;
  appBar_->setTitle(viewing ? viewerTitle : tr("Editing %1").arg(viewerTitle));
  const bool editing = getCurrentMode() == JsonViewEditMode::edit;
  discardButton_->setVisible(editing);
  saveButton_->setVisible(editing);
  editButton_->setVisible(!editing);
  // Only new data reloads the view; going to the editor or the comparison and back leaves it
  // loaded.
  if (viewStale_) {
    if (document_) {
      coloredView_->setDocument(document_);
    } else {
      coloredView_->setJsonString(jsonData_.dump(-1, ' ', false, Json::error_handler_t::replace));
    }
    viewStale_ = false;
  }
  // Editing and comparing exclude each other, and editing wins. This comes before the choice of
  // page below, so leaving the editor does not lead back to an old comparison.
  if (editing) comparing_ = false;
  if (compareButton_) compareButton_->setVisible(!editing);
  copyRedactedButton_->setVisible(!editing);
  saveRedactedButton_->setVisible(!editing);
  if (editing) {
    // The editor's page is an empty widget until this call fills it.
    ensureEditor();
    body_->setCurrentWidget(editorPage_);
    updateEditorPath();
  } else if (comparing_) {
    // No path update here: while comparing, the path line follows the change selected in the
    // comparison.
    body_->setCurrentWidget(comparison_);
  } else {
    body_->setCurrentWidget(coloredView_);
    updatePath();
  }
  stack_->setCurrentWidget(content_);
  if (loading_) {
    stack_->removeWidget(loading_);
    loading_->deleteLater();
  }
  emit redrawn();
}

// The button has no parent until the row it is added to takes it. It shows no text, so the tooltip
// also serves as its accessible name.
QToolButton* JsonViewer::actionButton(MaterialIcon icon, const QString& tooltip,
                                      const QString& name) {
  auto* button = new QToolButton();
  button->setObjectName(name);
  button->setIcon(materialIcon(icon, Qt::white, 24));
  button->setIconSize(QSize(24, 24));
  button->setToolTip(tooltip);
  button->setAccessibleName(tooltip);
  button->setAutoRaise(true);
  // 36 square: the five of the title bar leave room for the title in a window 240 wide.
  button->setStyleSheet(QStringLiteral(
      "QToolButton { border: none; padding: 6px; border-radius: 18px; background: transparent; }"
      "QToolButton:hover { background: rgba(255, 255, 255, 30); }"
      "QToolButton:pressed { background: rgba(255, 255, 255, 60); }"));
  return button;
}

// Runs once, from the first redraw after loading. pathBar_ has to exist before its tools are
// added, and the editor's page stays empty until ensureEditor needs it. Buttons for refreshing and
// comparing are made only where those actions exist, so refreshButton_ and compareButton_ may stay
// unset.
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
  discardButton_ = actionButton(JsonViewerIcons::cancel, tr("Discard Changes"),
                                QStringLiteral("discardChanges"));
  saveButton_ = actionButton(JsonViewerIcons::save, tr("Save Changes"),
                             QStringLiteral("saveChanges"));
  editButton_ = actionButton(MaterialIcon::edit, tr("Edit JSON"),
                             QStringLiteral("editJson"));
  row->addWidget(discardButton_);
  row->addWidget(saveButton_);
  row->addWidget(editButton_);
  if (refreshData) {
    refreshButton_ = actionButton(JsonViewerIcons::refresh, tr("Refresh Data"),
                                  QStringLiteral("refreshData"));
    row->addWidget(refreshButton_);
    // The lambda drops the task that refresh returns; refresh reports its own failures.
    connect(refreshButton_, &QToolButton::clicked, this, [this] { refresh(); });
  }
  copyButton_ = actionButton(JsonViewerIcons::copy, tr("Copy to clipboard"),
                             QStringLiteral("copyToClipboard"));
  row->addWidget(copyButton_);
  appBar_->addActionWidget(actions);
  connect(discardButton_, &QToolButton::clicked, this, &JsonViewer::discardChanges);
  connect(saveButton_, &QToolButton::clicked, this, [this] { saveChanges(); });
  connect(editButton_, &QToolButton::clicked, this, &JsonViewer::editJson);
  connect(copyButton_, &QToolButton::clicked, this, &JsonViewer::copyToClipboard);
  column->addWidget(appBar_);
  // The inspector's row: the path line and its tools (the title bar keeps its own actions).
  pathBar_ = new JsonPathBar();
  column->addWidget(pathBar_);
  if (!standalone_) {
    compareButton_ = pathBar_->addTool(JsonViewerIcons::compare, tr("Compare with Previous"),
                                       QStringLiteral("compareWithPrevious"),
                                       tr("Compare with Previous (Ctrl+D)"));
    connect(compareButton_, &QToolButton::clicked, this, [this] { compareWithPrevious(); });
  }
  copyRedactedButton_ = pathBar_->addTool(JsonViewerIcons::copyRedacted, tr("Copy Redacted"),
                                          QStringLiteral("copyRedacted"),
                                          tr("Copy the JSON without personal data"));
  saveRedactedButton_ = pathBar_->addTool(
      JsonViewerIcons::saveRedacted, tr("Save Redacted\u2026"), QStringLiteral("saveRedacted"),
      tr("Save the JSON without personal data to a new file"));
  connect(copyRedactedButton_, &QToolButton::clicked, this, &JsonViewer::copyRedacted);
  connect(saveRedactedButton_, &QToolButton::clicked, this, [this] { saveRedacted(); });
  connect(pathBar_, &JsonPathBar::copyRequested, this, &JsonViewer::copyPath);
  connect(pathBar_, &JsonPathBar::segmentActivated, this, &JsonViewer::selectPathNode);
  // The shortcuts belong to the viewer and act while it or one of its children has the focus, so
  // they do not fire from elsewhere in the window.
  auto bindKey = [this](QKeySequence keys, auto action) {
    auto* shortcut = new QShortcut(keys, this);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(shortcut, &QShortcut::activated, this, action);
  };
  bindKey(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), [this] { copyPath(); });
  if (!standalone_) bindKey(QKeySequence(Qt::CTRL | Qt::Key_D), [this] { compareWithPrevious(); });
  // The viewer's own refresh keys act even while its find field or editor has the focus,
  // and come before the window's reload.
  if (refreshData) {
    bindKey(QKeySequence(Qt::CTRL | Qt::Key_R), [this] { refresh(); });
    bindKey(QKeySequence(Qt::Key_F5), [this] { refresh(); });
  }

  auto* bodyFrame = new QWidget();
  fillBackground(bodyFrame, kPageBackground);
  auto* padding = new QVBoxLayout(bodyFrame);
  padding->setContentsMargins(8, 8, 8, 8);
  body_ = new QStackedWidget();
  markPlainContainer(body_);
  coloredView_ = new ColoredJsonViewer();
  coloredView_->setProperties(JsonViewerProperties::defaultProperties());
  body_->addWidget(coloredView_);
  connect(coloredView_, &ColoredJsonViewer::currentLineChanged, this, [this] { updatePath(); });
  // A line that is not indexed yet has no path, so the path is looked up again when the index
  // reports.
  connect(coloredView_, &ColoredJsonViewer::indexed, this, [this] { updatePath(); });
  editorPage_ = new QWidget();
  body_->addWidget(editorPage_);
  comparison_ = new JsonComparisonView();
  // A page of the stack that is not shown sets no minimum width: the two columns of the
  // comparison must not keep a narrow window (a large zoom) wider than asked.
  QSizePolicy shrinks = comparison_->sizePolicy();
  shrinks.setHorizontalPolicy(QSizePolicy::Ignored);
  comparison_->setSizePolicy(shrinks);
  body_->addWidget(comparison_);
  // The comparison feeds the path line directly and pathLines_ is not updated; selectPathNode
  // therefore ignores links while comparing.
  connect(comparison_, &JsonComparisonView::changeSelected, pathBar_, &JsonPathBar::setPath);
  // compareWithPrevious is a toggle, so the same call that opens the comparison closes it.
  connect(comparison_, &JsonComparisonView::closeRequested, this, [this] { compareWithPrevious(); });
  padding->addWidget(body_);
  column->addWidget(bodyFrame, 1);
  stack_->addWidget(content_);
}

// Builds the editor, its find panel and the error line the first time editing starts, then loads
// the text. Later calls return at once and keep the editor's contents.
void JsonViewer::ensureEditor() {
  if (editor_) return;
  auto* layout = new QVBoxLayout(editorPage_);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  editor_ = new JsonCodeEditor();
  findController_ = new CodeFindController(editor_, editor_);
  findPanel_ = new CodeFindPanelView(findController_);
  saveError_ = new QLabel();
  saveError_->setObjectName(QStringLiteral("saveError"));
  saveError_->setWordWrap(true);
  saveError_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  saveError_->setStyleSheet(QStringLiteral("background: #5A1D1D; color: white; padding: 6px;"));
  saveError_->hide();
  layout->addWidget(saveError_);
  layout->addWidget(findPanel_);
  // The editor scrolls sideways within any width: its margins must not widen a narrow window.
  QSizePolicy editorPolicy = editor_->sizePolicy();
  editorPolicy.setHorizontalPolicy(QSizePolicy::Ignored);
  editor_->setSizePolicy(editorPolicy);
  layout->addWidget(editor_, 1);
  connect(editor_, &JsonCodeEditor::findRequested, findPanel_, &CodeFindPanelView::openSearch);
  connect(editor_, &JsonCodeEditor::closeFindRequested, findController_, &CodeFindController::close);
  connect(findPanel_, &CodeFindPanelView::closed, editor_, [this] { editor_->setFocus(); });
  // The caret's path is found once the caret rests, on an index of the text as it is then.
  editorPathTimer_ = new QTimer(this);
  editorPathTimer_->setSingleShot(true);
  editorPathTimer_->setInterval(120);
  connect(editorPathTimer_, &QTimer::timeout, this, &JsonViewer::updateEditorPath);
  // Each move starts the 120 ms again: moves at 0, 50 and 100 ms lead to one update at about 220
  // ms.
  connect(editor_, &QsciScintilla::cursorPositionChanged, editorPathTimer_,
          qOverload<>(&QTimer::start));
  // Connected before the first load, so a change signalled by loading also marks the index of the
  // text as outdated.
  connect(editor_, &QsciScintilla::textChanged, this, [this] { editorTextChanged_ = true; });
  loadEditor();
}

// Puts the page's text into the editor. Before the editor exists this does nothing, since
// ensureEditor loads the text itself when it builds one.
void JsonViewer::loadEditor() {
  if (!editor_) return;
  if (!editor_->loadUtf8(jsonText())) {
    showNotice(this, tr("Large document: syntax highlighting and folding are off").toStdString(), 3000,
               kNoticeBackground);
  } else if (textFromDocument_ && document_) {
    // The document's line states are passed on only when the text was pretty-printed from that
    // document; text from an edit, a refresh or an invalid document does not qualify.
    editor_->setLineStates(JsonCodeEditor::statesOf(document_));
  }
}

void JsonViewer::notice(const QString& message) {
  showNotice(this, message.toStdString(), AppConfig::jsonViewerSnackbarDuration, kNoticeBackground);
}

// Takes two texts because the log line stays untranslated while the shown one is translated.
void JsonViewer::failure(const std::string& logLine, const QString& shown) {
  clog.warning(logLine);
  showNotice(this, shown.toStdString(), kFailureNoticeMs, NamedColors::red500);
}

void JsonViewer::copyToClipboard() {
  notice(tr("JSON copied to clipboard"));
  // For a document the first copy may wait here for the index and the pretty-printing; later ones
  // reuse the cached text.
  const std::string& text = jsonText();
  Clipboard::instance().setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void JsonViewer::editJson() {
  notice(tr("Editing JSON"));
  if (saveError_) saveError_->hide();
  // The mode comes first, because redraw builds the editor only in edit mode; the focus comes
  // last, once the editor exists.
  setCurrentMode(JsonViewEditMode::edit);
  redraw();
  // The button pressed is gone in this mode: the patient goes on in the editor.
  if (editor_) editor_->setFocus(Qt::OtherFocusReason);
}

// The view is not marked stale: it was loaded from document_ or jsonData_, and typing in the
// editor changes neither.
void JsonViewer::discardChanges() {
  notice(tr("Discarding Changes"));
  if (saveError_) saveError_->hide();
  setCurrentMode(JsonViewEditMode::view);
  loadEditor();
  redraw();
  if (coloredView_) coloredView_->setFocus(Qt::OtherFocusReason);
}

// Checks the text, decodes it, writes the file of a standalone document, hands the data to
// applyChanges, and only then takes it over. When a step fails the result is false, jsonData_ is
// untouched and the page stays in edit mode with the edit still in the editor.
bool JsonViewer::saveChanges() {
  notice(tr("Saving JSON"));
  if (!editor_) return false;
  // This must be a copy: jsonText returns a reference to the string that is overwritten next. It
  // is put back if applyChanges refuses the data.
  const std::string savedText = jsonText();
  // (1) The edited text becomes the page's text, even when it does not decode.
  jsonText_ = editor_->utf8Text();
  jsonTextReady_ = true;
  // The text now comes from the editor, so the document's line states no longer describe it.
  textFromDocument_ = false;
  // (2) It must decode, to an object (a standalone file may also hold a list). The scan
  // names the line of a syntax error and bounds the nesting that decoding handles.
  jsonlines::LineIndex check(jsonText_);
  check.scan();
  // This one message is let through; the type check after decoding refuses such text and names the
  // type it found.
  if (auto error = check.error(); error && error->message != jsonlines::kNotListOrMap) {
    showSaveError("Could not save the JSON: " + error->message,
                  tr("Could not save the JSON: %1").arg(QString::fromStdString(error->message)));
    return false;
  }
  // Checked before decoding; a depth of exactly kMaxSaveDepth still passes.
  if (check.maxDepth() > kMaxSaveDepth) {
    showSaveError("Could not save the JSON: it nests deeper than " + std::to_string(kMaxSaveDepth) +
                      " levels",
                  tr("Could not save the JSON: it nests deeper than %1 levels").arg(kMaxSaveDepth));
    return false;
  }
  Json decoded;
  try {
    decoded = Json::parse(jsonText_);
  } catch (const std::exception& e) {
    showSaveError("Could not save the JSON: " + parseMessage(e),
                  tr("Could not save the JSON: %1").arg(QString::fromStdString(parseMessage(e))));
    return false;
  }
  const bool standalone = standalone_;
  if (!decoded.is_object() && !(standalone && decoded.is_array())) {
    showSaveError("Could not save the JSON: the text must be a JSON object, found " +
                      jsonx::typeName(decoded),
                  tr("Could not save the JSON: the text must be a JSON object, found %1")
                      .arg(QString::fromStdString(jsonx::typeName(decoded))));
    return false;
  }
  // The file gets the text as typed, with the user's own layout, not a fresh dump of the decoded
  // value. writeDocument reports its own failures.
  if (standalone && !writeDocument(jsonText_)) return false;
  // (4) The opening screen rebuilds itself from it. A screen that refuses the data keeps
  // what it shows; so does the page, which stays in edit mode with the edit and the reason.
  if (applyChanges) {
    try {
      applyChanges(decoded);
    } catch (const std::exception& e) {
      // The refused text must not stay the page's text, or copying would hand out data that was
      // never applied. The editor still holds the edit.
      jsonText_ = savedText;
      showSaveError(std::string("Could not apply the JSON: ") + e.what(),
                    tr("Could not apply the JSON: %1").arg(QString::fromUtf8(e.what())));
      return false;
    }
  }
  // (3) The page shows the new data from now on.
  jsonData_ = std::move(decoded);
  // From here jsonData_ is the source. With the document gone, redraw fills the view from the
  // value, and jsonText_ keeps the edited text, so it need not be made again.
  document_.reset();
  viewStale_ = true;
  // saveError_ needs no check: ensureEditor makes it together with the editor, which was checked
  // at the start.
  saveError_->hide();
  // (5)
  setCurrentMode(JsonViewEditMode::view);
  redraw();
  if (coloredView_) coloredView_->setFocus(Qt::OtherFocusReason);
  return true;
}

// The message bar goes away after a few seconds, while the line above the editor stays until the
// next edit, discard or successful save hides it.
void JsonViewer::showSaveError(const std::string& logLine, const QString& reason) {
  failure(logLine, reason);
  if (!saveError_) return;
  saveError_->setText(reason);
  saveError_->setAccessibleName(reason);
  saveError_->show();
}

// Asks for a target and writes the text there. False means that the user cancelled, chose the
// opened file, or the writing failed; the user has been told in each case.
bool JsonViewer::writeDocument(const std::string& text) {
  const QString source = document_ ? document_->filePath() : QString();
  QString target;
  if (saveTarget_) {
    // The callback takes the place of the file dialog, and like the dialog it cancels by returning
    // an empty path.
    target = saveTarget_(source);
  } else {
    target = QFileDialog::getSaveFileName(this, tr("Save JSON as"),
                                          QFileInfo(source).absolutePath(),
                                          tr("JSON (*.json);;All files (*)"));
  }
  if (target.isEmpty()) {
    notice(tr("Not saved"));
    return false;
  }
  if (!source.isEmpty() && QFileInfo(target).absoluteFilePath() == QFileInfo(source).absoluteFilePath()) {
    failure("Could not save the JSON: the opened file is read-only; choose a new file",
            tr("Could not save the JSON: the opened file is read-only; choose a new file"));
    return false;
  }
  // QSaveFile writes to a temporary file and replaces the target only in commit, so a failed or
  // short write leaves an existing file as it was.
  QSaveFile file(target);
  if (!file.open(QIODevice::WriteOnly) ||
      file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size()) ||
      !file.commit()) {
    failure("Could not save the JSON to " + target.toStdString() + ": " +
                file.errorString().toStdString(),
            tr("Could not save the JSON to %1: %2").arg(target, file.errorString()));
    return false;
  }
  // The new file holds the full JSON too, so a redacted copy may not replace it.
  unredactedFiles_ << target;
  return true;
}

QCoro::Task<void> JsonViewer::refresh() {
  if (!refreshData) co_return;
  notice(tr("Refreshing JSON"));
  // The viewer can be destroyed while the data is awaited. After the wait no member may be touched
  // before this pointer has been checked.
  QPointer<JsonViewer> self(this);
  Json data;
  try {
    data = co_await refreshData();
  } catch (const std::exception& e) {
    if (self) {
      self->failure(std::string("Could not refresh the JSON: ") + e.what(),
                    tr("Could not refresh the JSON: %1").arg(QString::fromUtf8(e.what())));
    }
    co_return;
  }
  if (!self) co_return;
  // The replaced data becomes the previous one: the comparison is one key away.
  if (!document_) previousData_ = jsonData_;
  comparing_ = false;
  jsonData_ = std::move(data);
  // The cached text is replaced together with the data, or copying and editing would go on with
  // the old text.
  jsonText_ = pretty(jsonData_);
  jsonTextReady_ = true;
  textFromDocument_ = false;
  document_.reset();
  viewStale_ = true;
  // An existing editor gets the new text even in edit mode; the mode itself does not change.
  loadEditor();
  redraw();
}

namespace {

// Splits the steps into two lists of equal length: entry i of lines is the line of the node that
// segment i leads to. The root has no entry, and selectPathNode relies on that offset of one.
std::vector<jsonpath::Segment> segmentsOf(const std::vector<jsonlines::LineIndex::PathStep>& steps,
                                          std::vector<std::uint64_t>* lines) {
  std::vector<jsonpath::Segment> segments;
  lines->clear();
  for (const auto& step : steps) {
    segments.push_back({step.isIndex, step.key, step.index});
    lines->push_back(step.line);
  }
  return segments;
}

// Resolves links, so two names of one file compare equal. Qt returns an empty canonical path for a
// file that does not exist, and then the absolute path is used.
QString canonicalPath(const QString& path) {
  const QFileInfo info(path);
  const QString canonical = info.canonicalFilePath();
  return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

}  // namespace

// Empty before the content is built, and also while the path line shows a reason in place of a
// path.
QString JsonViewer::currentPath() const { return pathBar_ ? pathBar_->pathText() : QString(); }

// Sets the path line from the view's current line. In edit mode and while comparing it leaves the
// line alone, because the caret or the selected change decides what it shows.
void JsonViewer::updatePath() {
  if (!pathBar_ || !coloredView_ || currentMode_ != JsonViewEditMode::view || comparing_) return;
  const std::shared_ptr<JsonDocument> document = coloredView_->document();
  if (!document) {
    pathBar_->setUnavailable(tr("none"));
    return;
  }
  const jsonlines::LineIndex& index = document->index();
  const std::uint64_t line = coloredView_->currentLine();
  // The line may lie beyond what is indexed so far; only a finished index makes that final.
  if (line >= index.lineCount()) {
    pathBar_->setUnavailable(index.finished() ? tr("none")
                                              : tr("reading the document..."));
    return;
  }
  // The lines are stored with the path they belong to, so a clicked link finds its node.
  pathBar_->setPath(segmentsOf(index.pathOf(line), &pathLines_));
}

// Indexes the editor's text again only after it has changed; moving the caret alone reuses the
// last index.
std::shared_ptr<JsonDocument> JsonViewer::editorDocument() {
  if (editorTextChanged_ || !editorDocument_) {
    editorDocument_ = JsonDocument::fromText(editor_->utf8Text());
    editorTextChanged_ = false;
  }
  return editorDocument_;
}

void JsonViewer::updateEditorPath() {
  if (!editor_ || !pathBar_ || currentMode_ != JsonViewEditMode::edit) return;
  // The index works on a copy of the editor's text; very large texts are not copied.
  if (editor_->byteLength() > kMaxEditorPathBytes) {
    pathBar_->setUnavailable(tr("not shown while editing texts over %1 MB")
                                 .arg(kMaxEditorPathBytes / (1024 * 1024)));
    return;
  }
  const std::shared_ptr<JsonDocument> document = editorDocument();
  if (!document->finished()) {
    // A large text is indexed on a worker; the path follows when it is done.
    pathBar_->setUnavailable(tr("reading the text..."));
    // The timer keeps asking every 120 ms until the index is finished.
    editorPathTimer_->start();
    return;
  }
  // Scintilla gives the caret as a byte position, which is compared with byte offsets in the
  // index. A negative answer becomes 0, as the cast would turn it into a huge number.
  const auto caret = static_cast<std::uint64_t>(
      std::max<long>(0, editor_->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS)));
  const jsonlines::LineIndex& index = document->index();
  // The text before an error still has paths: with an error at offset 40, a caret at 39 gets one
  // and a caret at 40 does not.
  if (auto error = index.error(); error && caret >= error->offset) {
    pathBar_->setUnavailable(tr("none, the text is not valid JSON here"));
    return;
  }
  const auto line = index.lineAtOffset(caret);
  if (!line) {
    pathBar_->setUnavailable(tr("none"));
    return;
  }
  pathBar_->setPath(segmentsOf(index.pathOf(*line), &pathLines_));
}

void JsonViewer::copyPath() {
  // A running timer means the path line may still belong to an earlier caret position, so the path
  // is found now. If the text is still being indexed, the path is empty and there is nothing to
  // copy.
  if (currentMode_ == JsonViewEditMode::edit && editorPathTimer_ && editorPathTimer_->isActive()) {
    editorPathTimer_->stop();
    updateEditorPath();
  }
  const QString path = currentPath();
  if (path.isEmpty()) {
    notice(tr("No path to copy"));
    return;
  }
  notice(tr("Path copied to clipboard"));
  Clipboard::instance().setText(path);
}

void JsonViewer::selectPathNode(int depth) {
  if (comparing_ || depth < 0 || static_cast<std::size_t>(depth) > pathLines_.size()) return;
  const std::uint64_t line = depth == 0 ? 0 : pathLines_[static_cast<std::size_t>(depth) - 1];
  if (currentMode_ == JsonViewEditMode::view) {
    coloredView_->setCurrentLine(line);
    coloredView_->setFocus();
    return;
  }
  // The offsets below fit only the text that was indexed, so a click between a change and the next
  // index is ignored.
  if (!editor_ || !editorDocument_ || editorTextChanged_) return;
  // The node's text: from its first line to the end of its last value or bracket.
  const jsonlines::LineIndex& index = editorDocument_->index();
  const std::string_view text = editorDocument_->bytes();
  const std::uint64_t start = index.cursorAt(line).offset;
  const auto last = index.cursorAt(index.lastLineOf(line));
  const auto next = jsonlines::nextLine(text, last);
  // The node reaches to the start of the line after its last one, or to the end of the text when
  // no line follows.
  std::uint64_t end = next ? next->offset : text.size();
  auto trimBlank = [&] {
    while (end > start && std::string_view(" \t\r\n").find(text[end - 1]) != std::string_view::npos) --end;
  };
  // Blanks can stand on both sides of a trailing comma, hence two trims. For "a": 1 , and a line
  // break, starting at 0, end goes from 9 to 8 past the break, to 7 without the comma, and to 6,
  // just after the 1.
  trimBlank();
  if (end > start && text[end - 1] == ',') --end;
  trimBlank();
  editor_->SendScintilla(QsciScintillaBase::SCI_SETSEL, static_cast<unsigned long>(start),
                         static_cast<long>(end));
  editor_->setFocus();
}

// Without a value, compareWithPrevious reports that there is nothing to compare with, until a
// refresh stores the replaced data.
void JsonViewer::setPreviousData(std::optional<Json> previous) {
  previousData_ = std::move(previous);
}

// Opens the comparison, or closes it when it is open; both return true. It returns false when
// there is no earlier data or an edit is under way. Saving an edit does not change previousData_,
// so the comparison then shows the saved edit against the same earlier data.
bool JsonViewer::compareWithPrevious() {
  if (comparing_) {
    comparing_ = false;
    redraw();
    coloredView_->setFocus();
    return true;
  }
  if (standalone_ || !previousData_) {
    notice(tr("No previous data to compare with"));
    return false;
  }
  if (currentMode_ == JsonViewEditMode::edit) {
    notice(tr("Save or discard the edit first"));
    return false;
  }
  // The comparison is filled and comparing_ set before redraw, which uses the flag to choose the
  // page.
  comparison_->compare(*previousData_, jsonData_);
  comparing_ = true;
  redraw();
  // With no change there is nothing to select, and the path line would keep the path from the
  // view.
  if (comparison_->changeCount() == 0) pathBar_->setUnavailable(tr("no changes"));
  comparison_->list()->setFocus();
  return true;
}

// Returns the redacted JSON, or an empty string with the reason in error, which may be null. An
// empty result can only mean failure, since even an empty object prints as "{}". It starts from
// the document or jsonData_, so text still being edited is not included.
std::string JsonViewer::redactedText(QString* error) {
  auto fail = [&](const QString& reason) {
    if (error) *error = reason;
    return std::string();
  };
  Json data;
  if (document_) {
    // The error and the depth are complete only after indexing. Size, validity and depth are all
    // checked before the text is decoded.
    document_->waitUntilIndexed();
    if (document_->bytes().size() > kMaxRedactedBytes)
      return fail(tr("redacted copies are made of documents up to %1 MB")
                      .arg(kMaxRedactedBytes / (1024 * 1024)));
    if (document_->index().error()) return fail(tr("the document is not valid JSON"));
    if (document_->index().maxDepth() > kMaxSaveDepth)
      return fail(tr("the document nests too deeply"));
    try {
      data = Json::parse(document_->bytes());
    } catch (const std::exception& e) {
      return fail(QString::fromStdString(parseMessage(e)));
    }
  } else {
    data = jsonData_;
  }
  return pretty(jsonredact::redact(data));
}

void JsonViewer::copyRedacted() {
  QString error;
  const std::string text = redactedText(&error);
  if (text.empty()) {
    failure("Could not make a redacted copy: " + error.toStdString(),
            tr("Could not make a redacted copy: %1").arg(error));
    return;
  }
  notice(tr("Redacted JSON copied to clipboard"));
  Clipboard::instance().setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

// Writes a redacted copy to a file the user picks, refusing any file known to hold the full JSON.
// The redacted text is made first, so nobody is asked for a name when there is nothing to save.
bool JsonViewer::saveRedacted() {
  QString error;
  const std::string text = redactedText(&error);
  if (text.empty()) {
    failure("Could not make a redacted copy: " + error.toStdString(),
            tr("Could not make a redacted copy: %1").arg(error));
    return false;
  }
  QString suggested = QDir::home().filePath(QStringLiteral("redacted.json"));
  // The first listed file gives the name: report.json leads to report-redacted.json in the same
  // folder. Only the last extension is dropped, so a.b.json becomes a.b-redacted.json.
  if (!unredactedFiles_.isEmpty()) {
    const QFileInfo source(unredactedFiles_.front());
    suggested = source.absolutePath() + QStringLiteral("/") + source.completeBaseName() +
                QStringLiteral("-redacted.json");
  }
  const QString target =
      redactedSaveTarget_ ? redactedSaveTarget_(suggested)
                          : QFileDialog::getSaveFileName(this, tr("Save Redacted JSON as"),
                                                         suggested,
                                                         tr("JSON (*.json);;All files (*)"));
  if (target.isEmpty()) {
    notice(tr("Not saved"));
    return false;
  }
  // The list covers the opened file and the files saved from this viewer. The check has to come
  // before the writing, because commit replaces the target.
  for (const QString& unredacted : unredactedFiles_) {
    if (canonicalPath(unredacted) == canonicalPath(target)) {
      failure("Could not save the redacted copy: " + target.toStdString() +
                  " holds the unredacted JSON; choose a new file",
              tr("Could not save the redacted copy: %1 holds the unredacted JSON; choose a new file")
                  .arg(target));
      return false;
    }
  }
  QSaveFile file(target);
  if (!file.open(QIODevice::WriteOnly) ||
      file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size()) ||
      !file.commit()) {
    failure("Could not save the redacted copy to " + target.toStdString() + ": " +
                file.errorString().toStdString(),
            tr("Could not save the redacted copy to %1: %2").arg(target, file.errorString()));
    return false;
  }
  // The target is not added to unredactedFiles_, so a later redacted copy may replace this one.
  notice(tr("Redacted copy saved to %1").arg(target));
  return true;
}
