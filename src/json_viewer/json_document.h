#pragma once

// A JSON text held once in memory (a mapped file or one owned block) with its line index.
// Large documents are indexed on a worker thread: the lines scanned so far can be shown at
// once, and the rest follows while the user looks.

#include <QString>
#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "utilities/json_lines.h"

class QFile;

class JsonDocument {
 public:
  // Below this size the whole index is built at once, on the calling thread.
  static constexpr std::size_t kSynchronousScanBytes = 2 * 1024 * 1024;
  // Lines scanned before a large document is handed to the worker (a first screen).
  static constexpr std::uint64_t kFirstSliceLines = 2000;

  static std::shared_ptr<JsonDocument> fromText(std::string text);
  // Maps the file read-only (read in one block where mapping is not possible). Null with
  // `error` set when the file cannot be read.
  static std::shared_ptr<JsonDocument> fromFile(const QString& path, QString* error);

  ~JsonDocument();
  JsonDocument(const JsonDocument&) = delete;
  JsonDocument& operator=(const JsonDocument&) = delete;

  std::string_view bytes() const { return bytes_; }
  const jsonlines::LineIndex& index() const { return *index_; }
  QString filePath() const { return path_; }
  bool finished() const { return index_->finished(); }
  // Blocks until the whole document is indexed.
  void waitUntilIndexed();

 private:
  JsonDocument() = default;
  void startIndexing();

  std::string owned_;
  std::unique_ptr<QFile> file_;
  std::string_view bytes_;
  QString path_;
  std::unique_ptr<jsonlines::LineIndex> index_;
  std::atomic<bool> cancel_{false};
  std::thread worker_;
};
