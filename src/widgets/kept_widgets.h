#pragma once

// Rows that one build of a screen's body hands to the next. A build asks for each row by a
// key naming everything the row shows; a row built before under that key moves from the old
// body into the new one instead of being built again, so a rebuild costs only the rows that
// changed (and the real pass after a measuring pass builds none). Rows a build did not ask
// for are forgotten when it ends: they go with the old body.

#include <QPointer>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

class KeptWidgets {
 public:
  // A build starts: every row kept so far may be asked for once.
  void beginBuild();
  // The build ends: rows it did not ask for are forgotten.
  void endBuild();
  // The kept row of `key` (its caller puts it in the new body), else the one `build` makes,
  // kept from now on. Within one build each kept row is handed out once, so two equal keys
  // get two rows.
  QWidget* take(const std::string& key, const std::function<QWidget*()>& build);
  template <typename W>
  W* take(const std::string& key, const std::function<W*()>& build) {
    return static_cast<W*>(take(key, std::function<QWidget*()>([&build] { return build(); })));
  }

  // A row built ahead of the next build (a turn at a time, before the screen is shown): the
  // build takes it like a row of an earlier one.
  void keepAhead(const std::string& key, QWidget* widget);

  // Of the last build (or the one running): rows built, and rows moved over from before.
  int built() const { return built_; }
  int reused() const { return reused_; }

 private:
  struct Entry {
    std::string key;
    QPointer<QWidget> widget;
  };
  std::vector<Entry> kept_;
  std::vector<Entry> taken_;
  int built_ = 0;
  int reused_ = 0;
};
