/*
 * Holds JSON bytes as a view, over either an owned string or a mapped file, and builds the line
 * index over them. Both factories set the bytes first and then call startIndexing(), which
 * finishes small texts at once and leaves the rest of large ones to a worker thread that the
 * destructor stops.
 */
#include "json_viewer/json_document.h"

#include <QCoreApplication>
#include <QFile>
#include <sys/mman.h>

std::shared_ptr<JsonDocument> JsonDocument::fromText(std::string text) {
  std::shared_ptr<JsonDocument> doc(new JsonDocument());
  doc->owned_ = std::move(text);
  // The view is taken after the move, from the string's final place; the object is not copyable,
  // so it stays valid.
  doc->bytes_ = doc->owned_;
  doc->startIndexing();
  return doc;
}

std::shared_ptr<JsonDocument> JsonDocument::fromFile(const QString& path, QString* error) {
  std::shared_ptr<JsonDocument> doc(new JsonDocument());
  doc->path_ = path;
  doc->file_ = std::make_unique<QFile>(path);
  if (!doc->file_->open(QIODevice::ReadOnly)) {
    if (error) *error = QCoreApplication::translate("JsonDocument", "Cannot open %1: %2")
                            .arg(path, doc->file_->errorString());
    return nullptr;
  }
  const qint64 size = doc->file_->isSequential() ? 0 : doc->file_->size();
  if (doc->file_->isSequential()) {
    const QByteArray all = doc->file_->readAll();
    doc->owned_.assign(all.constData(), static_cast<std::size_t>(all.size()));
    doc->bytes_ = doc->owned_;
  } else if (size > 0) {
    // The mapping lasts only as long as its QFile, which is why `file_` is kept as a member.
    if (uchar* mapped = doc->file_->map(0, size)) {
      doc->bytes_ = std::string_view(reinterpret_cast<const char*>(mapped),
                                     static_cast<std::size_t>(size));
    } else {
      // Not mappable (a pipe, some file systems): one read of the whole file.
      const QByteArray all = doc->file_->readAll();
      doc->owned_.assign(all.constData(), static_cast<std::size_t>(all.size()));
      doc->bytes_ = doc->owned_;
    }
  }
  doc->startIndexing();
  return doc;
}

JsonDocument::~JsonDocument() {
  // Cancel before joining: the worker checks the flag between slices, and it must end before the
  // index and bytes it uses are destroyed.
  cancel_.store(true);
  if (worker_.joinable()) worker_.join();
}

void JsonDocument::startIndexing() {
  index_ = std::make_unique<jsonlines::LineIndex>(bytes_);
  if (bytes_.size() <= kSynchronousScanBytes) {
    index_->scan();
    return;
  }
  // A true result means the text ended within the first slice, so no thread is needed.
  if (index_->scan(kFirstSliceLines)) return;
  worker_ = std::thread([this] {
#ifdef MADV_POPULATE_READ
    if (file_ && owned_.empty()) {
      // Map the file's pages in bulk instead of one fault at a time while scanning.
      const auto page = static_cast<std::uintptr_t>(4096);
      const auto start = reinterpret_cast<std::uintptr_t>(bytes_.data()) & ~(page - 1);
      const auto end = reinterpret_cast<std::uintptr_t>(bytes_.data() + bytes_.size());
      madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_READ);
    }
#endif
    while (!cancel_.load(std::memory_order_relaxed) && !index_->scan(1 << 16)) {
    }
  });
}

void JsonDocument::waitUntilIndexed() {
  if (worker_.joinable()) worker_.join();
}
