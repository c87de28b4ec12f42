#pragma once

// Components catch the failures of their own building: the failure is logged at error with
// the stack trace and the component shows one line, "Render error for {label}, message
// {error}", in place of its content.

#include <QLabel>
#include <QWidget>
#include <exception>
#include <functional>
#include <string>

// A one-line label with the render error text in the language shown (object name
// "renderError").
QLabel* makeRenderErrorLabel(const std::string& label, const std::string& error);

// Puts `build()`'s widget as the only child of `host` (a zero-margin layout). When it throws,
// logs `logPrefix` + error ("Error in X.build (label): ") and shows the error line instead.
// Returns false on failure.
bool buildGuarded(QWidget* host, const std::string& logPrefix, const std::string& label,
                  const std::function<QWidget*()>& build);

// Replaces the content of a host filled by buildGuarded.
void setSingleChild(QWidget* host, QWidget* child);

// A 0 x 0 box that stands for a section that is not shown (also used as an empty sliver).
class BoxNoOp : public QWidget {
  Q_OBJECT
 public:
  explicit BoxNoOp(QWidget* parent = nullptr);
};
using SliverNoOp = BoxNoOp;
