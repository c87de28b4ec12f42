#pragma once

// The line model of the colored JSON view: one line per value, key or bracket, indented by
// nesting level, in the order of the document.
//
// A document is scanned once to validate it and count its lines; every
// `LineIndex::kCheckpointStride` lines a checkpoint (byte offset, level) is kept. Any line
// is then read on demand by stepping from the nearest checkpoint. Nothing is kept per
// line, so the index stays a tiny fraction of the document even for hundreds of MB, and a
// line near the end is as cheap to reach as one near the start.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace jsonlines {

// The message for a document whose top level is neither an object nor an array.
inline constexpr std::string_view kNotListOrMap = "Not Correct type only List or Map allowed";

enum class LineKind : std::uint8_t {
  string,
  integer,
  real,
  boolean,
  null,
  openObject,   // "{" of a non-empty object
  openArray,    // "["
  emptyObject,  // "{}"
  emptyArray,   // "[]"
  closeObject,  // "}"
  closeArray,   // "]"
};

// Start of a line: the byte offset of its first token and its nesting level.
struct Cursor {
  std::uint64_t offset = 0;
  std::uint32_t level = 0;
  bool operator==(const Cursor&) const = default;
};

struct Line {
  std::uint32_t level = 0;
  bool hasKey = false;
  std::string key;    // the member name, decoded, without quotes
  std::string value;  // as shown: "\"text\"" (decoded), "12", "2.0", "true", "null", "{", "[]", "}", ...
  LineKind kind = LineKind::null;
  bool trailingComma = false;
  // Bytes of a long string value left out of `value` (0 when shown whole).
  std::uint64_t elidedBytes = 0;
  bool operator==(const Line&) const = default;
};

struct ScanError {
  std::string message;  // full text, with the position for syntax errors
  std::uint64_t offset = 0;
  std::uint64_t line = 0;    // 1-based line of the source text (0 for the top-level rule)
  std::uint64_t column = 0;  // 1-based byte column
};

class JsonLinesError : public std::runtime_error {
 public:
  explicit JsonLinesError(const ScanError& error)
      : std::runtime_error(error.message), detail(error) {}
  ScanError detail;
};

constexpr std::size_t kWholeValue = std::numeric_limits<std::size_t>::max();

// Reads the line at `at` of a document validated at least up to that line. `next` receives
// the following line, or nothing after the last one. String values longer than
// `maxValueBytes` are cut (see `Line::elidedBytes`). Never reads outside `text`.
Line readLine(std::string_view text, Cursor at, std::optional<Cursor>* next = nullptr,
              std::size_t maxValueBytes = kWholeValue);
// The line after the one at `at`, without decoding anything.
std::optional<Cursor> nextLine(std::string_view text, Cursor at);

// How a number is shown: integers with their digits, other numbers as the shortest text that
// reads back to the same double, whole ones keeping ".0" (2.0 stays 2.0, 1e21 is "1e+21").
std::string formatNumber(std::string_view token);

// Decodes the escapes of a JSON string body (between the quotes), at most `maxBytes` of
// output. `consumed` receives the number of body bytes read.
std::string decodeString(std::string_view body, std::size_t maxBytes = kWholeValue,
                         std::size_t* consumed = nullptr);

// All lines of a document; throws JsonLinesError for invalid JSON or a top-level scalar.
std::vector<Line> renderLines(std::string_view text);

// The document re-indented with `indent` blanks per level, "key": value, empty containers
// as {} and []; strings and numbers keep their source text. `text` must be valid JSON.
std::string prettyPrint(std::string_view text, int indent = 2);

class LineIndex {
 public:
  static constexpr std::uint64_t kCheckpointStride = 32;

  // `text` must outlive the index.
  explicit LineIndex(std::string_view text);

  // Validates and counts up to `maxLines` more lines; true once the scan has ended (the
  // whole document, or an error). One thread scans; any thread may read meanwhile.
  bool scan(std::uint64_t maxLines = std::numeric_limits<std::uint64_t>::max());

  // Lines validated so far; they can be read while the scan goes on.
  std::uint64_t lineCount() const { return published_.load(std::memory_order_acquire); }
  bool finished() const { return finished_.load(std::memory_order_acquire); }
  // Set when the scan ended on an error (valid after finished()).
  std::optional<ScanError> error() const;

  // The deepest nesting met so far (1 for a flat object or array).
  std::uint32_t maxDepth() const { return maxDepth_.load(std::memory_order_relaxed); }

  // Cursor of line `line` (< lineCount()).
  Cursor cursorAt(std::uint64_t line) const;
  // Up to `count` lines starting at `first` (only validated lines).
  std::vector<Line> lines(std::uint64_t first, std::uint64_t count,
                          std::size_t maxValueBytes = kWholeValue) const;

  std::string_view text() const { return text_; }

  // Paths. Every `kPathStride` lines the scan keeps where that line sits in the tree (its
  // open containers as shared nodes), so the path of any line is found from the nearest
  // such snapshot in a few hundred steps, whatever the document's size.
  static constexpr std::uint64_t kPathStride = 256;
  struct PathStep {
    bool isIndex = false;
    std::string key;          // member name (decoded) when not an index
    std::uint64_t index = 0;  // element index when `isIndex`
    std::uint64_t line = 0;   // the node's first line
  };
  // The line holding byte `offset` (the last line starting at or before it), among the
  // validated lines; none when nothing is validated yet.
  std::optional<std::uint64_t> lineAtOffset(std::uint64_t offset) const;
  // The steps from the root to the value of line `line` (< lineCount()); a closing bracket
  // belongs to its container. Empty for the root.
  std::vector<PathStep> pathOf(std::uint64_t line) const;
  // The line of the bracket closing the container that opens at `line` (that line itself for
  // a scalar or an empty container).
  std::uint64_t lastLineOf(std::uint64_t line) const;

  // Memory held by the index itself.
  std::size_t memoryBytes() const;

 private:
  struct Checkpoint {
    std::uint64_t offset;
    std::uint32_t level;
  };
  void fail(std::string message, std::uint64_t at);
  void publish(std::vector<Checkpoint>& batch);
  bool startDocument();
  bool afterValue();
  bool skipString();
  bool skipNumber();
  bool skipLiteral();
  bool skipValueToken();

  std::string_view text_;
  // Scanner state (scanning thread only).
  std::uint64_t pos_ = 0;
  std::uint64_t scanned_ = 0;
  std::vector<char> stack_;
  bool started_ = false;
  bool nextIsCloser_ = false;
  bool ended_ = false;

  mutable std::mutex mutex_;
  std::vector<Checkpoint> checkpoints_;
  // A container that held a path snapshot: its parent node, first line and place in it.
  struct PathNode {
    std::int64_t parent;  // -1 for a child of the root's virtual parent
    std::uint64_t line;
    std::uint64_t ordinal;
    bool parentIsArray;
    bool isArray;
  };
  struct PathSnapshot {
    std::int64_t node;      // innermost open container (-1: none, the root line)
    std::uint64_t ordinal;  // children of that container started before this line
  };
  // Scanner-side frame of an open container.
  struct Frame {
    std::uint64_t line;
    std::uint64_t ordinal;
    std::uint64_t children = 0;
    std::int64_t node = -1;
  };
  std::vector<Frame> frames_;
  std::vector<PathNode> pathNodes_;
  std::vector<PathSnapshot> pathSnapshots_;
  void takePathSnapshot();
  std::optional<ScanError> error_;
  std::atomic<std::uint64_t> published_{0};
  std::atomic<bool> finished_{false};
  std::atomic<std::uint32_t> maxDepth_{0};
};

}  // namespace jsonlines
