#pragma once

// Find and replace over the code editor: the search text and options, every match of the
// document, the current one, and the operations the find panel calls. Matching is
// Scintilla's own (plain or C++ regular expressions, with or without case).

#include <QObject>
#include <QString>
#include <QTimer>
#include <optional>
#include <utility>
#include <vector>

class JsonCodeEditor;

class CodeFindController : public QObject {
  Q_OBJECT
 public:
  struct Result {
    int current = 0;  // counted from 0
    int count = 0;
  };

  explicit CodeFindController(JsonCodeEditor* editor, QObject* parent = nullptr);

  bool isOpen() const { return open_; }
  bool isReplaceMode() const { return replaceMode_; }
  bool caseSensitive() const { return caseSensitive_; }
  bool regex() const { return regex_; }
  QString findText() const { return findText_; }
  QString replaceText() const { return replaceText_; }
  // Absent when nothing is searched or nothing matches.
  std::optional<Result> result() const;

  void open(bool replaceMode);
  void close();
  void setFindText(const QString& text);
  void setReplaceText(const QString& text);
  void toggleCaseSensitive();
  void toggleRegex();
  void next();
  void previous();
  void replace();
  void replaceAll();

  // Recomputes the matches now (edits and typing otherwise recompute shortly after).
  void refresh();

 signals:
  void changed();

 private:
  void scheduleRefresh();
  void select(int match);
  int flags() const;

  JsonCodeEditor* editor_;
  bool open_ = false;
  bool replaceMode_ = false;
  bool caseSensitive_ = false;
  bool regex_ = false;
  QString findText_;
  QString replaceText_;
  std::vector<std::pair<long, long>> matches_;  // byte ranges
  int current_ = -1;
  QTimer refreshTimer_;
};
