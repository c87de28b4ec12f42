#pragma once

// A walk of the accessibility tree as a screen reader gets it (in process, through
// QAccessible::queryAccessibleInterface): the faults a blind patient would meet on a screen.

#include <QAccessible>
#include <QHash>
#include <QRegularExpression>
#include <QTest>
#include <QStringList>
#include <QWidget>

namespace ui_test {

namespace detail {

inline bool actsOnPress(QAccessibleInterface* node) {
  QAccessibleActionInterface* actions = node->actionInterface();
  if (!actions) return false;
  const QStringList names = actions->actionNames();
  return names.contains(QAccessibleActionInterface::pressAction()) ||
         names.contains(QAccessibleActionInterface::toggleAction());
}

// Roles of things a patient operates.
inline bool isControlRole(QAccessible::Role role) {
  switch (role) {
    case QAccessible::Button:
    case QAccessible::Link:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::PageTab:
    case QAccessible::MenuItem:
    case QAccessible::Slider:
    case QAccessible::SpinBox:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
      return true;
    default:
      return false;
  }
}

// Roles that say nothing of what a node does: a focus stop or a press action on one of
// these is a control a screen reader cannot name.
inline bool isFillerRole(QAccessible::Role role) {
  return role == QAccessible::Client || role == QAccessible::Grouping ||
         role == QAccessible::NoRole || role == QAccessible::Pane ||
         role == QAccessible::StaticText || role == QAccessible::Graphic ||
         role == QAccessible::Separator;
}

// An object name, a section key, a debug label, a resource path or a machine date.
inline QString internalLooking(const QString& name) {
  static const QRegularExpression key(
      QStringLiteral(R"(^[a-z][A-Za-z0-9_]*([.:][A-Za-z0-9_]+)+$|^[a-z]+[A-Z][A-Za-z0-9]*$)"));
  static const QRegularExpression machineDate(
      QStringLiteral(R"(\d{4}-\d{2}-\d{2}[T ]\d{2}:\d{2})"));
  static const QRegularExpression keyPrefix(QStringLiteral(R"(^[a-z]+[A-Z][A-Za-z0-9]*[.:])"));
  const QString trimmed = name.trimmed();
  if (trimmed.contains(QLatin1Char('@'))) return {};  // an e-mail address
  if (key.match(trimmed).hasMatch()) return QStringLiteral("a key");
  if (!trimmed.contains(QLatin1Char(' ')) && trimmed.contains(QLatin1Char('/')))
    return QStringLiteral("a path");
  if (keyPrefix.match(trimmed).hasMatch()) return QStringLiteral("a key prefix");
  if (machineDate.match(trimmed).hasMatch()) return QStringLiteral("a machine date");
  if (trimmed.contains(QStringLiteral(",,"))) return QStringLiteral("a double comma");
  for (const char* placeholder : {"Heading text", "Bullet Point", "Render error for"}) {
    if (trimmed.contains(QLatin1String(placeholder))) return QStringLiteral("a placeholder");
  }
  return {};
}

inline QString describe(QAccessibleInterface* node) {
  QString where;
  if (QObject* object = node->object()) {
    where = QString::fromLatin1(object->metaObject()->className());
    if (!object->objectName().isEmpty()) where += QLatin1Char('#') + object->objectName();
  }
  return QStringLiteral("%1 [role %2, name \"%3\"]")
      .arg(where.isEmpty() ? QStringLiteral("item") : where)
      .arg(QAccessible::Role(node->role()))
      .arg(node->text(QAccessible::Name));
}

// A place Tab stops at (a widget), or an item a list's arrows reach.
inline bool isFocusStop(QAccessibleInterface* node, const QAccessible::State& state) {
  if (!state.focusable || state.disabled) return false;
  if (auto* widget = qobject_cast<QWidget*>(node->object())) {
    return (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
  }
  return true;
}

inline void walk(QAccessibleInterface* node, QStringList& faults,
                 QHash<QWidget*, QString>& focused, int depth) {
  if (!node || !node->isValid() || depth > 64) return;
  const QAccessible::State state = node->state();
  if (state.invisible) return;  // hidden from assistive technology with all it holds
  const QAccessible::Role role = node->role();
  const QString name = node->text(QAccessible::Name).trimmed();
  const bool focusStop = isFocusStop(node, state);
  const bool operable = focusStop || actsOnPress(node) || isControlRole(role);
  // A widget that forwards its focus (a field's frame, a scroll area's viewport) is the
  // same focus as the one it forwards to; an item's focus is its view's.
  if (auto* widget = qobject_cast<QWidget*>(node->object()); widget && state.focused) {
    while (widget->focusProxy()) widget = widget->focusProxy();
    focused.insert(widget, describe(node));
  }
  if (operable && name.isEmpty() && role != QAccessible::Window && role != QAccessible::Dialog &&
      role != QAccessible::ScrollBar) {
    faults << QStringLiteral("unnamed control: ") + describe(node);
  }
  if (role == QAccessible::LayeredPane && name.isEmpty()) {
    // Orca says "layered pane" on the way into it, which tells a patient nothing.
    faults << QStringLiteral("unnamed layered pane: ") + describe(node);
  }
  if (role == QAccessible::Graphic && name.isEmpty()) {
    faults << QStringLiteral("unnamed picture not hidden: ") + describe(node);
  }
  for (QAccessible::Text kind : {QAccessible::Name, QAccessible::Description}) {
    const QString text = node->text(kind);
    const QString why = text.isEmpty() ? QString() : internalLooking(text);
    if (!why.isEmpty()) {
      faults << QStringLiteral("%1 reads as %2: %3")
                    .arg(kind == QAccessible::Name ? QStringLiteral("name")
                                                   : QStringLiteral("description"),
                         why, describe(node));
    }
  }
  // A text a keyboard user can select is a focus stop of its own kind; pressing it is not.
  const bool selectableText = role == QAccessible::StaticText && !actsOnPress(node);
  if ((focusStop || actsOnPress(node)) && isFillerRole(role) && role != QAccessible::Client &&
      !selectableText) {
    faults << QStringLiteral("operable node without a control role: ") + describe(node);
  }
  if (focusStop && role == QAccessible::Client && node->object() &&
      !node->object()->inherits("QAbstractScrollArea")) {
    // A focus stop that says nothing of what it is ("filler" to Orca).
    faults << QStringLiteral("focus stop without a role: ") + describe(node);
  }
  // What a control is, by its class, against what it tells a screen reader.
  if (QObject* object = node->object()) {
    const std::pair<const char*, QAccessible::Role> kinds[] = {
        {"QRadioButton", QAccessible::RadioButton},
        {"QCheckBox", QAccessible::CheckBox},
        {"QComboBox", QAccessible::ComboBox},
        {"QLineEdit", QAccessible::EditableText},
    };
    for (const auto& [className, expected] : kinds) {
      if (object->inherits(className) && role != expected) {
        faults << QStringLiteral("role does not match what it does (a %1): ")
                      .arg(QLatin1String(className)) + describe(node);
      }
    }
  }
  const int count = node->childCount();
  for (int i = 0; i < count; ++i) walk(node->child(i), faults, focused, depth + 1);
}

}  // namespace detail

// The faults of the tree under `root` (empty when none): unnamed focusable or operable
// nodes, unnamed pictures not hidden, unnamed layered panes, names that look like internal keys, operable nodes
// whose role says nothing of what they do, and more than one focused node.
inline QStringList accessibilityFaults(QWidget* root) {
  QStringList faults;
  QHash<QWidget*, QString> focused;
  detail::walk(QAccessible::queryAccessibleInterface(root), faults, focused, 0);
  if (focused.size() > 1) {
    faults << QStringLiteral("%1 nodes are focused at once: ").arg(focused.size()) +
                  QStringList(focused.values()).join(QStringLiteral("; "));
  }
  faults.removeDuplicates();
  return faults;
}

}  // namespace ui_test

// Fails the running test with the faults of the tree under `widget`.
#define PS_VERIFY_ACCESSIBLE(widget)                                                     \
  do {                                                                                   \
    const QStringList treeFaults = ::ui_test::accessibilityFaults(widget);              \
    QVERIFY2(treeFaults.isEmpty(), qPrintable(treeFaults.join(QLatin1Char('\n'))));     \
  } while (false)
