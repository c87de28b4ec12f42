#pragma once

// The program's standalone mode: a main window whose only page is the JSON viewer on a
// file, for inspecting service data and for timing the viewer from outside.

#include <QMainWindow>
#include <QString>
#include <memory>

class JsonViewer;
class Navigator;

class StandaloneJsonWindow : public QMainWindow {
  Q_OBJECT
 public:
  // Null (with `error` set) when the file cannot be read; invalid JSON opens and shows the
  // error in the view.
  static std::unique_ptr<StandaloneJsonWindow> open(const QString& path, QString* error);

  JsonViewer* viewer() const { return viewer_; }
  // Once the viewer has painted its first frame: prints the milliseconds since the process
  // started on standard output, then quits when `exitAfter` is set.
  void reportFirstPaint(bool exitAfter);

 private:
  StandaloneJsonWindow() = default;
  Navigator* navigator_ = nullptr;
  JsonViewer* viewer_ = nullptr;
};
