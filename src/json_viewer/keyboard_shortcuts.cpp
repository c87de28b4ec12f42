/*
 * Wraps a screen's content in a widget whose T shortcuts open a JSON viewer page on the screen's
 * data. Each showing of the screen and each opening of the viewer adds a note of the current data
 * to a short list. With a data version set, a note holds only a function that makes the data
 * later; without one, the data is converted at once. settle() turns the list into two values: the
 * data on show, which the viewer displays, and the last differing data, which it compares with.
 * Saved edits come back through notifyDataChanged().
 */
#include "json_viewer/keyboard_shortcuts.h"

#include <QApplication>
#include <QShortcut>
#include <QVBoxLayout>

#include "utilities/app_log.h"
#include "widgets/page_host.h"

KeyboardShortcuts::KeyboardShortcuts(QWidget* child, QString titleText, DataSource source,
                                     SetData setData, JsonViewer::RefreshData refreshData,
                                     bool takeFocus, JsonViewerUsingLoadingScreen loadingScreen,
                                     QWidget* parent)
    : QWidget(parent),
      title(std::move(titleText)),
      dataSource(std::move(source)),
      onSetData(std::move(setData)),
      onRefreshData(std::move(refreshData)),
      autofocus(takeFocus),
      showLoadingScreen(loadingScreen),
      child_(child) {
  setObjectName(QStringLiteral("keyboardShortcuts"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // The layout makes the child a Qt child of this wrapper, so it is destroyed with it.
  if (child_) layout->addWidget(child_);
  // The wrapper is a focus scope: it can hold the focus itself when nothing inside takes it,
  // but it is no Tab stop (a screen reader would find an unnamed box there).
  setFocusPolicy(Qt::ClickFocus);
  bind(QKeyCombination(Qt::MetaModifier, Qt::Key_T), "meta T key pressed");
  bind(QKeyCombination(Qt::AltModifier, Qt::Key_T), "alt T key pressed");
  bind(QKeyCombination(Qt::ControlModifier, Qt::Key_T), "control T key pressed");
}

// The lambda keeps only the pointer `logLine`, so the text must outlive the shortcut, as a string
// literal does.
void KeyboardShortcuts::bind(QKeyCombination keys, const char* logLine) {
  auto* shortcut = new QShortcut(QKeySequence(keys), this);
  // Only while the focus is in this screen; holding the keys repeats.
  shortcut->setContext(Qt::WidgetWithChildrenShortcut);
  shortcut->setAutoRepeat(true);
  connect(shortcut, &QShortcut::activated, this, [this, logLine] {
    clog.info(logLine);
    showDebugJSON(this);
  });
}

void KeyboardShortcuts::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  recordShown();
  // Focus already on a widget inside is left alone, so showing the screen again does not move the
  // cursor out of a field.
  if (autofocus && !isAncestorOf(QApplication::focusWidget())) {
    if (child_ && child_->focusPolicy() != Qt::NoFocus) {
      child_->setFocus();
    } else {
      setFocus();
    }
  }
}

// A missing source, an empty result and a JSON null all give an empty object.
Json KeyboardShortcuts::data() const {
  std::optional<Json> value = dataSource ? dataSource() : std::nullopt;
  return value && !value->is_null() ? *value : Json::object();
}

JsonViewer* KeyboardShortcuts::showDebugJSON(QWidget* screenContext) {
  PageHost* host = PageHost::of(screenContext ? screenContext : this);
  if (!host) {
    clog.warning("KeyboardShortcuts: no page stack to show the JSON viewer on");
    return nullptr;
  }
  // The viewer's callback can run after this wrapper is gone; the guarded pointer then turns a
  // save into no action.
  QPointer<KeyboardShortcuts> self(this);
  recordShown();
  // Must follow recordShown(): it converts the newest note and brings `previous_` up to date, and
  // both are handed to the viewer below. If no note could be converted, data() is read directly.
  settle();
  auto* viewer = new JsonViewer(
      !noted_.empty() && noted_.back().json ? *noted_.back().json : data(), title, showLoadingScreen, JsonViewerToUse::internal, JsonEditorToUse::codeEditor,
      JsonViewEditMode::view,
      [self](const Json& map) {
        if (self) self->notifyDataChanged(map);
      },
      onRefreshData);
  viewer->setPreviousData(previous_);
  host->pushPage(viewer, PageNames::jsonViewer);
  return viewer;
}

namespace {

// Unconverted notes kept at most: each holds a screen's data alive.
constexpr std::size_t kUnsettledNotes = 3;

}  // namespace

void KeyboardShortcuts::recordShown() {
  if (dataVersion_) {
    const std::uint64_t version = dataVersion_();
    if (notedVersion_ == version) return;
    notedVersion_ = version;
    // The function reads the data when it is called, not now, so keepReplacedData() has to swap it
    // before the data changes.
    noted_.push_back({[this] { return data(); }, std::nullopt});
    if (noted_.size() > kUnsettledNotes) settle();
    return;
  }
  Json now;
  try {
    now = data();
  } catch (const std::exception& e) {
    // Noting is a side matter of showing the screen: it must not fail it.
    clog.warning(std::string("KeyboardShortcuts: the screen's data could not be noted: ") + e.what());
    return;
  }
  noted_.push_back({{}, std::move(now)});
  settle();
}

void KeyboardShortcuts::keepReplacedData(std::function<Json()> replaced) {
  // Only an unconverted note of the current version may be redirected, so a screen must call this
  // before its version number moves on.
  if (noted_.empty() || noted_.back().json || !dataVersion_ || notedVersion_ != dataVersion_()) {
    return;
  }
  noted_.back().make = std::move(replaced);
}

const std::optional<Json>& KeyboardShortcuts::previousData() const {
  settle();
  return previous_;
}

void KeyboardShortcuts::settle() const {
  // Notes that cannot be converted are left out.
  const auto made = [](Noted& noted) -> bool {
    if (noted.json) return true;
    try {
      noted.json = noted.make ? noted.make() : Json::object();
      noted.make = {};
      return true;
    } catch (const std::exception& e) {
      clog.warning(std::string("KeyboardShortcuts: the screen's data could not be noted: ") +
                   e.what());
      return false;
    }
  };
  while (!noted_.empty() && !made(noted_.back())) noted_.pop_back();
  if (noted_.empty()) return;
  const Json& shown = *noted_.back().json;
  // Runs from the second newest note back to the oldest. With notes A, B, B the shown value is B,
  // the middle note is equal and skipped, and A becomes the previous data. If none differs,
  // `previous_` keeps its value.
  for (std::size_t i = noted_.size() - 1; i-- > 0;) {
    if (made(noted_[i]) && *noted_[i].json != shown) {
      previous_ = std::move(noted_[i].json);
      break;
    }
  }
  noted_.erase(noted_.begin(), noted_.end() - 1);
}

void KeyboardShortcuts::notifyDataChanged(const Json& map) {
  if (onSetData) onSetData(map);
}
