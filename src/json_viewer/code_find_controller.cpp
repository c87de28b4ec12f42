/*
 * Finds, steps through and replaces text in a Scintilla editor. `refresh` rebuilds the list of
 * matches, kept as byte ranges sorted by position, and picks the current one; stepping and
 * replacing work from that list. Edits trigger a refresh after a short pause, while a new pattern
 * or option refreshes at once. Searches and replacements go through the editor's one target range,
 * so the flags and the target have to be set beforehand.
 */
#include "json_viewer/code_find_controller.h"

#include <algorithm>

#include "json_viewer/json_code_editor.h"

CodeFindController::CodeFindController(JsonCodeEditor* editor, QObject* parent)
    : QObject(parent), editor_(editor) {
  refreshTimer_.setSingleShot(true);
  // Each edit restarts the timer, so a burst of typing costs one search: edits at 0, 50 and 100 ms
  // lead to a single refresh at about 220 ms.
  refreshTimer_.setInterval(120);
  connect(&refreshTimer_, &QTimer::timeout, this, &CodeFindController::refresh);
  connect(editor_, &QsciScintilla::textChanged, this, &CodeFindController::scheduleRefresh);
}

std::optional<CodeFindController::Result> CodeFindController::result() const {
  if (!open_ || matches_.empty() || current_ < 0) return std::nullopt;
  return Result{current_, static_cast<int>(matches_.size())};
}

int CodeFindController::flags() const {
  int f = 0;
  if (caseSensitive_) f |= QsciScintillaBase::SCFIND_MATCHCASE;
  // SCFIND_CXX11REGEX only selects the engine for regular expressions, so SCFIND_REGEXP has to be
  // set with it.
  if (regex_) f |= QsciScintillaBase::SCFIND_REGEXP | QsciScintillaBase::SCFIND_CXX11REGEX;
  return f;
}

void CodeFindController::open(bool replaceMode) {
  open_ = true;
  replaceMode_ = replaceMode;
  refresh();
}

void CodeFindController::close() {
  if (!open_) return;
  open_ = false;
  replaceMode_ = false;
  matches_.clear();
  current_ = -1;
  emit changed();
}

// Unchanged text returns early, which leaves the selection alone. New text selects the match that
// refresh picked, whereas the option toggles only refresh.
void CodeFindController::setFindText(const QString& text) {
  if (text == findText_) return;
  findText_ = text;
  refresh();
  if (current_ >= 0) select(current_);
}

void CodeFindController::setReplaceText(const QString& text) { replaceText_ = text; }

void CodeFindController::toggleCaseSensitive() {
  caseSensitive_ = !caseSensitive_;
  refresh();
}

void CodeFindController::toggleRegex() {
  regex_ = !regex_;
  refresh();
}

void CodeFindController::scheduleRefresh() {
  if (open_) refreshTimer_.start();
}

void CodeFindController::refresh() {
  // A delayed refresh still pending would only repeat this one.
  refreshTimer_.stop();
  matches_.clear();
  current_ = -1;
  if (open_ && !findText_.isEmpty()) {
    const QByteArray needle = findText_.toUtf8();
    editor_->SendScintilla(QsciScintillaBase::SCI_SETSEARCHFLAGS, static_cast<unsigned long>(flags()));
    const long length = static_cast<long>(editor_->byteLength());
    long start = 0;
    // Each round searches from `start` to the end of the text and continues behind the match, so
    // matches never overlap: "aa" in "aaaa" gives (0,2) and (2,4).
    while (start <= length) {
      editor_->SendScintilla(QsciScintillaBase::SCI_SETTARGETSTART, static_cast<unsigned long>(start));
      editor_->SendScintilla(QsciScintillaBase::SCI_SETTARGETEND, static_cast<unsigned long>(length));
      const long found = editor_->SendScintilla(QsciScintillaBase::SCI_SEARCHINTARGET,
                                                static_cast<unsigned long>(needle.size()),
                                                needle.constData());
      if (found < 0) break;  // no more, or an invalid pattern
      const long end = editor_->SendScintilla(QsciScintillaBase::SCI_GETTARGETEND);
      if (end <= found) {
        // Empty matches are not results; look further on.
        start = editor_->SendScintilla(QsciScintillaBase::SCI_POSITIONAFTER,
                                       static_cast<unsigned long>(found));
        // At the end of the text there is no later position, and without this exit an empty match
        // there would repeat forever.
        if (start <= found) break;
        continue;
      }
      matches_.emplace_back(found, end);
      start = end;
    }
    if (!matches_.empty()) {
      // The current match is the first that starts at or after the selection start, or else the
      // first of all. With matches starting at 5 and 20, a caret at 8 picks index 1 and a caret at
      // 30 picks index 0.
      const long caret = editor_->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
      auto it = std::lower_bound(matches_.begin(), matches_.end(), caret,
                                 [](const auto& m, long pos) { return m.first < pos; });
      current_ = it == matches_.end() ? 0 : static_cast<int>(it - matches_.begin());
    }
  }
  emit changed();
}

void CodeFindController::select(int match) {
  if (match < 0 || match >= static_cast<int>(matches_.size())) return;
  current_ = match;
  const auto [start, end] = matches_[static_cast<std::size_t>(match)];
  const long line = editor_->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION,
                                           static_cast<unsigned long>(start));
  // The match may lie in a folded block, so its line is made visible before the selection is set.
  editor_->SendScintilla(QsciScintillaBase::SCI_ENSUREVISIBLEENFORCEPOLICY,
                         static_cast<unsigned long>(line));
  editor_->SendScintilla(QsciScintillaBase::SCI_SETSEL, static_cast<unsigned long>(start), end);
  emit changed();
}

void CodeFindController::next() {
  if (matches_.empty()) return;
  // Starting from the selection's end steps past a selected match. With matches (0,2) and (6,8)
  // and the first one selected, the search starts at 2 and picks index 1; from 8 it wraps to index
  // 0.
  const long from = editor_->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND);
  auto it = std::lower_bound(matches_.begin(), matches_.end(), from,
                             [](const auto& m, long pos) { return m.first < pos; });
  select(it == matches_.end() ? 0 : static_cast<int>(it - matches_.begin()));
}

void CodeFindController::previous() {
  if (matches_.empty()) return;
  const long from = editor_->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
  // The last match that ends at or before the selection start.
  auto it = std::upper_bound(matches_.begin(), matches_.end(), from,
                             [](long pos, const auto& m) { return pos < m.second; });
  // Matches are sorted and do not overlap, so their ends ascend as well. With (0,2), (6,8),
  // (10,12) and a selection start of 10, the first end beyond 10 is at index 2, which gives index
  // 1. A start of 0 finds the first match and wraps to the last.
  const int index = it == matches_.begin() ? static_cast<int>(matches_.size()) - 1
                                           : static_cast<int>(it - matches_.begin()) - 1;
  select(index);
}

void CodeFindController::replace() {
  if (matches_.empty()) return;
  const long selStart = editor_->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
  const long selEnd = editor_->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND);
  // Text is replaced only when the selection is exactly the current match; otherwise the call just
  // moves to the next match, so the user sees what would be replaced.
  const bool onMatch = current_ >= 0 &&
                       matches_[static_cast<std::size_t>(current_)] == std::make_pair(selStart, selEnd);
  if (!onMatch) {
    next();
    return;
  }
  const QByteArray needle = findText_.toUtf8();
  const QByteArray replacement = replaceText_.toUtf8();
  editor_->SendScintilla(QsciScintillaBase::SCI_SETSEARCHFLAGS, static_cast<unsigned long>(flags()));
  editor_->SendScintilla(QsciScintillaBase::SCI_SETTARGETSTART, static_cast<unsigned long>(selStart));
  editor_->SendScintilla(QsciScintillaBase::SCI_SETTARGETEND, static_cast<unsigned long>(selEnd));
  long written = 0;
  if (regex_) {
    // Searching the target again fills the groups that \1..\9 refer to.
    editor_->SendScintilla(QsciScintillaBase::SCI_SEARCHINTARGET,
                           static_cast<unsigned long>(needle.size()), needle.constData());
    written = editor_->SendScintilla(QsciScintillaBase::SCI_REPLACETARGETRE,
                                     static_cast<unsigned long>(replacement.size()),
                                     replacement.constData());
  } else {
    written = editor_->SendScintilla(QsciScintillaBase::SCI_REPLACETARGET,
                                     static_cast<unsigned long>(replacement.size()),
                                     replacement.constData());
  }
  // Both replace messages return the length of the inserted text, so the caret lands right behind
  // it and next() does not stop inside the replacement. Replacing "a" at 4 with "aa" writes 2
  // bytes and puts the caret at 6.
  const long after = selStart + written;
  editor_->SendScintilla(QsciScintillaBase::SCI_SETSEL, static_cast<unsigned long>(after), after);
  // The list still holds positions from before the replacement, so it is rebuilt before next()
  // searches it.
  refresh();
  next();
}

void CodeFindController::replaceAll() {
  if (matches_.empty()) return;
  const QByteArray needle = findText_.toUtf8();
  const QByteArray replacement = replaceText_.toUtf8();
  editor_->SendScintilla(QsciScintillaBase::SCI_SETSEARCHFLAGS, static_cast<unsigned long>(flags()));
  // Groups the replacements, so a single undo takes them all back.
  editor_->beginUndoAction();
  // From the last match back, so earlier positions stay valid.
  for (auto it = matches_.rbegin(); it != matches_.rend(); ++it) {
    editor_->SendScintilla(QsciScintillaBase::SCI_SETTARGETSTART, static_cast<unsigned long>(it->first));
    editor_->SendScintilla(QsciScintillaBase::SCI_SETTARGETEND, static_cast<unsigned long>(it->second));
    if (regex_) {
      editor_->SendScintilla(QsciScintillaBase::SCI_SEARCHINTARGET,
                             static_cast<unsigned long>(needle.size()), needle.constData());
      editor_->SendScintilla(QsciScintillaBase::SCI_REPLACETARGETRE,
                             static_cast<unsigned long>(replacement.size()), replacement.constData());
    } else {
      editor_->SendScintilla(QsciScintillaBase::SCI_REPLACETARGET,
                             static_cast<unsigned long>(replacement.size()), replacement.constData());
    }
  }
  editor_->endUndoAction();
  // Inserted text is searched only now, so replacing "a" with "aa" ends after one pass. This also
  // stops the delayed refresh that the edits above may have scheduled.
  refresh();
}
