#include "widgets/image_prefetch.h"

#include <QFileInfo>
#include <QImageReader>
#include <future>
#include <map>
#include <mutex>
#include <utility>

namespace {

// Read as the format its name gives: guessing makes the image reader load and ask every
// format plugin (SVG, JPEG, GIF, ICO, ...) first. A file whose name does not match its
// content is read again with the guess.
QImage readByName(const QString& path) {
  const QByteArray format = QFileInfo(path).suffix().toLower().toLatin1();
  if (!format.isEmpty()) {
    QImageReader reader(path, format);
    reader.setAutoDetectImageFormat(false);
    QImage image = reader.read();
    if (!image.isNull()) return image;
  }
  return QImageReader(path).read();
}

// "<name>-<width>x<height>.<suffix>" beside the picture: a copy already scaled to that size.
QString prescaledCopy(const QString& path, QSize size) {
  const QFileInfo info(path);
  return info.path() + u'/' + info.completeBaseName() +
         QStringLiteral("-%1x%2.").arg(size.width()).arg(size.height()) + info.suffix();
}

QImage decodeFitted(const QString& path, QSize size) {
  // Decoding a picture four times the size and scaling it down costs more than building the
  // rest of the login screen; a copy made for the size is read as it is.
  if (size.isValid()) {
    const QString copy = prescaledCopy(path, size);
    if (QFileInfo::exists(copy)) {
      QImage image = readByName(copy);
      if (image.size() == size) return image;
    }
  }
  QImage image = readByName(path);
  if (image.isNull() || !size.isValid() || image.size() == size) return image;
  return image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

using Key = std::pair<QString, std::pair<int, int>>;

struct Pending {
  std::mutex mutex;
  std::map<Key, std::future<QImage>> images;
};

Pending& pending() {
  static Pending instance;
  return instance;
}

Key keyOf(const QString& path, QSize size) { return {path, {size.width(), size.height()}}; }

}  // namespace

void prefetchImage(const QString& path, QSize size) {
  Pending& p = pending();
  std::lock_guard lock(p.mutex);
  const Key key = keyOf(path, size);
  if (p.images.count(key)) return;
  p.images.emplace(key, std::async(std::launch::async, decodeFitted, path, size));
}

QImage prefetchedImage(const QString& path, QSize size) {
  std::future<QImage> started;
  {
    Pending& p = pending();
    std::lock_guard lock(p.mutex);
    const auto found = p.images.find(keyOf(path, size));
    if (found != p.images.end()) {
      started = std::move(found->second);
      p.images.erase(found);
    }
  }
  return started.valid() ? started.get() : decodeFitted(path, size);
}
