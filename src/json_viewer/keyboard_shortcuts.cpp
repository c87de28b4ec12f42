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
  if (child_) layout->addWidget(child_);
  // The wrapper is a focus scope: it can hold the focus itself when nothing inside takes it,
  // but it is no Tab stop (a screen reader would find an unnamed box there).
  setFocusPolicy(Qt::ClickFocus);
  bind(QKeyCombination(Qt::MetaModifier, Qt::Key_T), "meta T key pressed");
  bind(QKeyCombination(Qt::AltModifier, Qt::Key_T), "alt T key pressed");
  bind(QKeyCombination(Qt::ControlModifier, Qt::Key_T), "control T key pressed");
}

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
  if (autofocus && !isAncestorOf(QApplication::focusWidget())) {
    if (child_ && child_->focusPolicy() != Qt::NoFocus) {
      child_->setFocus();
    } else {
      setFocus();
    }
  }
}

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
  QPointer<KeyboardShortcuts> self(this);
  recordShown();
  auto* viewer = new JsonViewer(
      shown_ ? *shown_ : data(), title, showLoadingScreen, JsonViewerToUse::internal, JsonEditorToUse::codeEditor,
      JsonViewEditMode::view,
      [self](const Json& map) {
        if (self) self->notifyDataChanged(map);
      },
      onRefreshData);
  viewer->setPreviousData(previous_);
  host->pushPage(viewer, PageNames::jsonViewer);
  return viewer;
}

void KeyboardShortcuts::recordShown() {
  Json now;
  try {
    now = data();
  } catch (const std::exception& e) {
    // Noting is a side matter of showing the screen: it must not fail it.
    clog.warning(std::string("KeyboardShortcuts: the screen's data could not be noted: ") + e.what());
    return;
  }
  if (shown_ && *shown_ == now) return;
  if (shown_) previous_ = std::move(shown_);
  shown_ = std::move(now);
}

void KeyboardShortcuts::notifyDataChanged(const Json& map) {
  if (onSetData) onSetData(map);
}
