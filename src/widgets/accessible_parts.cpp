
#include <QAccessible>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QFocusEvent>
#include <QItemSelectionModel>
#include <QPointer>
#include <QTimer>

#include "widgets/accessible_line_edit.h"
#include "widgets/accessible_parts.h"
#include "widgets/tap_area.h"

namespace {

constexpr const char* kDecorative = "decorativeOnly";
constexpr const char* kLeafRole = "accessibleLeafRole";
constexpr const char* kPlainContainer = "accessiblePlainContainer";

// A radio button that may be unchecked again: the stock interface calls every checkable
// button outside an exclusive group a check box.
class RadioAccessible : public QAccessibleWidget {
 public:
  explicit RadioAccessible(QAbstractButton* button)
      : QAccessibleWidget(button, QAccessible::RadioButton) {}

  QString text(QAccessible::Text kind) const override {
    QString value = QAccessibleWidget::text(kind);
    if (kind == QAccessible::Name && value.isEmpty()) value = button()->text();
    return value;
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.checkable = true;
    s.checked = button()->isChecked();
    return s;
  }

  QStringList actionNames() const override {
    return QStringList{pressAction()} + QAccessibleWidget::actionNames();
  }

  void doAction(const QString& name) override {
    if (name == pressAction() || name == toggleAction()) {
      button()->click();
      return;
    }
    QAccessibleWidget::doAction(name);
  }

 private:
  QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }
};

// A node of a given role that reads as its name alone. A control inside it that takes the
// keyboard (a heading's link) stays its child: without a place in the tree, a screen reader
// says nothing when that control has the focus.
class LeafAccessible : public QAccessibleWidget {
 public:
  LeafAccessible(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}
  int childCount() const override { return static_cast<int>(controls().size()); }
  QAccessibleInterface* child(int index) const override {
    const QList<QWidget*> found = controls();
    if (index < 0 || index >= found.size()) return nullptr;
    return QAccessible::queryAccessibleInterface(found.at(index));
  }
  int indexOfChild(const QAccessibleInterface* face) const override {
    if (!face || !face->object() || !face->object()->isWidgetType()) return -1;
    return static_cast<int>(controls().indexOf(static_cast<QWidget*>(face->object())));
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    for (QWidget* control : controls()) {
      if (control->isVisible() &&
          QRect(control->mapToGlobal(QPoint(0, 0)), control->size()).contains(x, y)) {
        return QAccessible::queryAccessibleInterface(control);
      }
    }
    return nullptr;
  }

 private:
  QList<QWidget*> controls() const {
    QList<QWidget*> found;
    for (QWidget* child : widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (!child->isWindow() && (child->focusPolicy() & Qt::TabFocus) == Qt::TabFocus) found << child;
    }
    return found;
  }
};

// A tap area is a button, a link or a card as its owner says; Enter, Space and the
// reader's press action all tap it.
class TapAreaAccessible : public QAccessibleWidget {
 public:
  explicit TapAreaAccessible(TapArea* area) : QAccessibleWidget(area, QAccessible::Button) {}

  QAccessible::Role role() const override { return area()->accessibleRole(); }

  QStringList actionNames() const override {
    QStringList names = QAccessibleWidget::actionNames();
    names.prepend(pressAction());
    return names;
  }

  void doAction(const QString& name) override {
    if (name == pressAction()) {
      area()->tap();
      return;
    }
    QAccessibleWidget::doAction(name);
  }

 private:
  TapArea* area() const { return static_cast<TapArea*>(widget()); }
};

class DecorativeAccessible : public QAccessibleWidget {
 public:
  explicit DecorativeAccessible(QWidget* icon) : QAccessibleWidget(icon, QAccessible::Graphic) {}

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.invisible = true;
    s.focusable = false;
    return s;
  }
};

QAccessibleInterface* partsFactory(const QString& className, QObject* object) {
  if (!object || !object->isWidgetType()) return nullptr;
  if (className == QLatin1String("TapArea")) {
    return new TapAreaAccessible(static_cast<TapArea*>(object));
  }
  if (className == QLatin1String("DecorativeIcon") || object->property(kDecorative).toBool()) {
    return new DecorativeAccessible(static_cast<QWidget*>(object));
  }
  if (className == QLatin1String("ChoiceRadioButton")) {
    return new RadioAccessible(static_cast<QAbstractButton*>(object));
  }
  const QVariant leaf = object->property(kLeafRole);
  if (leaf.isValid()) {
    return new LeafAccessible(static_cast<QWidget*>(object), QAccessible::Role(leaf.toInt()));
  }
  if (object->property(kPlainContainer).toBool()) {
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Client);
  }
  if (className == QLatin1String("QLineEdit")) return lineEditAccessible(object);
  return nullptr;
}

class FirstItemStart : public QObject {
 public:
  explicit FirstItemStart(QAbstractItemView* view) : QObject(view), view_(view) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == view_ && event->type() == QEvent::FocusIn) {
      const auto reason = static_cast<QFocusEvent*>(event)->reason();
      QAbstractItemModel* model = view_->model();
      if (reason != Qt::MouseFocusReason && model && model->rowCount(view_->rootIndex()) > 0) {
        if (!view_->currentIndex().isValid()) {
          view_->selectionModel()->setCurrentIndex(
              model->index(0, 0, view_->rootIndex()), QItemSelectionModel::ClearAndSelect);
        }
        // The list's own focus event comes after this one: the item is said after it.
        QTimer::singleShot(0, this, [view = QPointer<QAbstractItemView>(view_)] {
          if (!view || !view->hasFocus() || !view->currentIndex().isValid()) return;
          QAccessibleEvent focus(view, QAccessible::Focus);
          focus.setChild(view->currentIndex().row());
          QAccessible::updateAccessibility(&focus);
        });
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QAbstractItemView* view_;
};

}  // namespace

void startListsAtFirstItem(QAbstractItemView* view) {
  view->installEventFilter(new FirstItemStart(view));
}

void installAccessibleParts() {
  static const bool installed = [] {
    QAccessible::installFactory(partsFactory);
    return true;
  }();
  (void)installed;
}

void renewAccessibleInterface(QObject* object) {
  // Qt makes and keeps an object's interface at its first event (setting a name, a text,
  // even inside a base class's constructor): one made before the part was marked is the
  // stock one, so it is dropped and the next query makes the right one.
  if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(object)) {
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
  }
}

void markDecorative(QWidget* widget) {
  installAccessibleParts();
  widget->setProperty(kDecorative, true);
  renewAccessibleInterface(widget);
}

ChoiceRadioButton::ChoiceRadioButton(const QString& text, QWidget* parent)
    : QRadioButton(text, parent) {
  installAccessibleParts();
  renewAccessibleInterface(this);
}

void setAccessibleLeaf(QWidget* widget, QAccessible::Role role) {
  installAccessibleParts();
  widget->setProperty(kLeafRole, static_cast<int>(role));
  renewAccessibleInterface(widget);
}

void markPlainContainer(QWidget* widget) {
  installAccessibleParts();
  widget->setProperty(kPlainContainer, true);
  renewAccessibleInterface(widget);
}

DecorativeIcon::DecorativeIcon(QWidget* parent) : QLabel(parent) {
  installAccessibleParts();
  renewAccessibleInterface(this);
  setFocusPolicy(Qt::NoFocus);
}
