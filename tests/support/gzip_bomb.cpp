#include "support/gzip_bomb.h"

#include <zlib.h>

#include <memory>

namespace {

constexpr qint64 kSpan = 1024 * 1024;  // inflated bytes of one repeated piece
constexpr int kSpansPerPiece = 64;

// Compresses `input` and flushes to a byte boundary, so that pieces can be joined.
QByteArray compressFlushed(z_stream& z, const QByteArray& input) {
  QByteArray out;
  QByteArray buffer(64 * 1024, Qt::Uninitialized);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.constData()));
  z.avail_in = static_cast<uInt>(input.size());
  do {
    z.next_out = reinterpret_cast<Bytef*>(buffer.data());
    z.avail_out = static_cast<uInt>(buffer.size());
    deflate(&z, Z_SYNC_FLUSH);
    out.append(buffer.constData(), buffer.size() - z.avail_out);
  } while (z.avail_out == 0);
  return out;
}

}  // namespace

std::function<QByteArray()> gzipBombPieces(const QByteArray& start, qint64 bytes) {
  z_stream z{};
  deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
  const QByteArray spaces(kSpan, ' ');
  QByteArray head = compressFlushed(z, start + spaces);
  // The window is all spaces from here on; the next pieces come out alike.
  QByteArray repeated = compressFlushed(z, spaces);
  const QByteArray again = compressFlushed(z, spaces);
  if (again != repeated) {
    head += repeated;
    repeated = again;
  }
  deflateEnd(&z);
  const QByteArray piece = repeated.repeated(kSpansPerPiece);
  auto left = std::make_shared<qint64>(bytes - kSpan * (head.size() > 0 ? 1 : 0));
  auto first = std::make_shared<QByteArray>(head);
  return [left, first, piece]() -> QByteArray {
    if (!first->isEmpty()) {
      QByteArray out;
      std::swap(out, *first);
      return out;
    }
    if (*left <= 0) return {};
    *left -= kSpan * kSpansPerPiece;
    return piece;
  };
}

QByteArray gzipped(const QByteArray& body) {
  z_stream z{};
  deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
  QByteArray out(qsizetype(deflateBound(&z, uLong(body.size())) + 32), Qt::Uninitialized);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.constData()));
  z.avail_in = static_cast<uInt>(body.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(qsizetype(z.total_out));
  deflateEnd(&z);
  return out;
}
