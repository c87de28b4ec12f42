/*
 * Loads profile pictures from the web without blocking painting, keeps them in a bounded memory
 * cache, and draws them in avatar widgets. A painting ImageView asks the cache for its address; on
 * a miss the address passes through the waiting, active and decoding sets, and the finished signal
 * makes the view paint again. Downloads and all bookkeeping stay on the cache's thread, and only
 * decoding runs on pool threads. A generation counter lets clear() disown work that is still under
 * way.
 */
#include "widgets/network_image.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <memory>

#include "style/theme.h"
#include "models/search_base.h"
#include "services/default_profile_images.h"
#include "services/network_session.h"
#include "utilities/app_log.h"

std::optional<QString> photoUrlOf(const SearchBase& record) {
  const std::optional<std::string> url = profileImage(record).networkUrl;
  if (!url) return std::nullopt;
  return QString::fromStdString(*url);
}

// With a photo address, svg holds the default drawing, which ImageView shows while the photo is
// absent. Without one, it is the profile's own drawing.
AvatarImage avatarImageFor(const SearchBase& record) {
  AvatarImage image;
  const ProfileImage profile = profileImage(record);
  image.networkUrl = profile.networkUrl;
  image.svg = profile.networkUrl ? defaultProfileSvg(record).content : profile.svg.content;
  return image;
}

namespace {

// Photos decode on two threads of their own, so a burst of large pictures never holds the
// workers that read the service's answers.
QThreadPool& decodePool() {
  // Built once, on first use. The application object owns the pool, so it must exist by then.
  static QThreadPool* pool = [] {
    auto* p = new QThreadPool(QCoreApplication::instance());
    p->setMaxThreadCount(2);
    return p;
  }();
  return *pool;
}

// A picture claiming more pixels than this is not decoded (a small file can claim a huge one).
constexpr qint64 kMaxPixels = 40'000'000;

}  // namespace

// Runs on a pool thread, so it returns a QImage; a QPixmap belongs to the GUI thread. Unreadable
// or oversized input gives a null image.
QImage decodePhoto(const QByteArray& bytes, int maxSide) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  // size() reports the dimensions before this rotation is applied. The bound below is a square, so
  // it holds for either orientation.
  reader.setAutoTransform(true);
  const QSize size = reader.size();
  if (size.isValid()) {
    // Widening before multiplying matters: 100,000 x 100,000 would overflow an int.
    if (qint64(size.width()) * size.height() > kMaxPixels) return {};
    if (maxSide > 0 && std::max(size.width(), size.height()) > maxSide) {
      // Formats that can (JPEG) decode at the smaller size straight away.
      reader.setScaledSize(size.scaled(maxSide, maxSide, Qt::KeepAspectRatio));
    }
  }
  QImage image = reader.read();
  // Covers formats whose reader gives no size up front or doesn't scale while reading. With
  // maxSide 1000, a 4000 x 3000 picture becomes 1000 x 750.
  if (!image.isNull() && maxSide > 0 && std::max(image.width(), image.height()) > maxSide) {
    image = image.scaled(maxSide, maxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  }
  return image;
}

// Never deleted, so decoding tasks that hold its pointer can't outlive it.
NetworkImageCache& NetworkImageCache::instance() {
  static NetworkImageCache* cache = new NetworkImageCache;  // lives as long as the program
  return *cache;
}

NetworkImageCache::NetworkImageCache() { cache_.setMaxCost(limits_.cacheBytes); }

// Chosen on first need, so a manager set beforehand is used instead; setting null brings back the
// default.
QNetworkAccessManager* NetworkImageCache::manager() {
  if (!manager_) manager_ = &imageNetworkAccessManager();
  return manager_;
}

void NetworkImageCache::setNetworkAccessManager(QNetworkAccessManager* manager) {
  manager_ = manager;
}

// Lists are cut at the end, where the oldest wishes are. A running download keeps the byte cap and
// timeouts it started with.
void NetworkImageCache::setLimits(const Limits& limits) {
  limits_ = limits;
  cache_.setMaxCost(limits_.cacheBytes);
  while (waiting_.size() > limits_.maxQueued) waiting_.removeLast();
  while (ahead_.size() > limits_.maxAhead) ahead_.removeLast();
}

// active_ and decoding_ are left alone: each running job removes its own address when it ends,
// which keeps the count of downloads right.
void NetworkImageCache::clear() {
  cache_.clear();
  failed_.clear();
  waiting_.clear();
  ahead_.clear();
  ++generation_;  // downloads and decodings under way are dropped when they end
}

bool NetworkImageCache::isLoading(const QString& url) const {
  return waiting_.contains(url) || ahead_.contains(url) || active_.contains(url) ||
         decoding_.contains(url);
}

// A refused address goes into failed_, so later requests stop there without parsing it again.
bool NetworkImageCache::fetchable(const QString& url) {
  const QUrl target(url);
  const QString scheme = target.scheme().toLower();
  // Photos come only over the web; other schemes (file, data, ...) are not read.
  if (!target.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
    failed_.insert(url);
    return false;
  }
  return true;
}

// Called while painting, so it returns at once: the picture if it is held, otherwise nothing, with
// finished to follow when a download ends. A failed address isn't tried again while it is in
// failed_, which clear() empties.
std::optional<QPixmap> NetworkImageCache::request(const QString& url) {
  if (QPixmap* kept = cache_.object(url)) return *kept;  // now the most recently shown
  if (failed_.contains(url) || active_.contains(url) || decoding_.contains(url)) return std::nullopt;
  if (!fetchable(url)) return std::nullopt;
  // The newest wish first: what was painted last is what the patient looks at.
  ahead_.removeOne(url);
  // Asking again moves an address to the front: with B, A waiting, a request for A gives A, B. An
  // address that falls off the end is queued again when its view next paints.
  waiting_.removeOne(url);
  waiting_.prepend(url);
  while (waiting_.size() > limits_.maxQueued) waiting_.removeLast();
  queueStart();
  return std::nullopt;
}

// Does nothing for an address already held, under way or failed. contains() is used rather than
// object(), so asking ahead doesn't count as showing the picture.
void NetworkImageCache::requestAhead(const QString& url) {
  if (cache_.contains(url) || isLoading(url) || failed_.contains(url) || !fetchable(url)) return;
  ahead_.prepend(url);
  while (ahead_.size() > std::max(0, limits_.maxAhead)) ahead_.removeLast();
  queueStart();
}

void NetworkImageCache::queueStart() {
  if (startQueued_) return;
  // Started on the next turn: a paint asks, it does not send.
  startQueued_ = true;
  // One timer serves all the requests of a turn, so the whole batch is queued before the first
  // download is chosen.
  QTimer::singleShot(0, this, [this] {
    startQueued_ = false;
    startWaiting();
  });
}

void NetworkImageCache::startWaiting() {
  const int concurrent = std::max(1, limits_.concurrent);
  while (!waiting_.isEmpty() && active_.size() < concurrent) start(waiting_.takeFirst());
  // What is asked ahead leaves a download free for the next paint.
  const int aheadConcurrent = std::max(1, concurrent - 1);
  // Runs only once no painted picture is waiting. With 4 downloads allowed, these may use 3; with
  // 1 allowed, they still get that one.
  while (waiting_.isEmpty() && !ahead_.isEmpty() && active_.size() < aheadConcurrent) {
    start(ahead_.takeFirst());
  }
}

// However the transfer ends (success, network error, timeout or abort), it passes through the
// finished handler below, which alone frees the slot in active_.
void NetworkImageCache::start(const QString& url) {
  active_.insert(url);
  QNetworkRequest request{QUrl(url)};
  // Redirects are followed, but not from https down to http.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::NoLessSafeRedirectPolicy);
  request.setMaximumRedirectsAllowed(5);
  request.setTransferTimeout(limits_.idleTimeMs);
  QNetworkReply* reply = manager()->get(request);
  auto body = std::make_shared<QByteArray>();
  // Shared by the handlers of this reply; empty means not refused. It is set before abort(),
  // because the finished handler that follows reads it.
  auto refusal = std::make_shared<std::string>();
  const qint64 cap = limits_.maxBytes;
  const quint64 generation = generation_;
  // The transfer timeout above restarts whenever data arrives, so a slow trickle could go on
  // indefinitely; this timer bounds the whole download. As a child of the reply it is deleted with
  // it.
  auto* deadline = new QTimer(reply);
  deadline->setSingleShot(true);
  connect(deadline, &QTimer::timeout, reply, [reply, refusal] {
    *refusal = "no complete answer in time";
    reply->abort();
  });
  deadline->start(limits_.totalTimeMs);
  connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, refusal, cap] {
    // An announced length lets an oversized file be stopped early. Without that header, the count
    // in readyRead does the work.
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    if (refusal->empty() && length.isValid() && length.toLongLong() > cap) {
      *refusal = "larger than " + std::to_string(cap) + " bytes";
      reply->abort();
    }
  });
  // Read as it comes, so the cap counts what arrives (after any decompression).
  connect(reply, &QNetworkReply::readyRead, reply, [reply, body, refusal, cap] {
    if (!refusal->empty()) return;
    // Asking for one byte beyond the cap is enough to notice an overrun: with a cap of 100 and 60
    // held, at most 41 are read, and a total of 101 is refused.
    body->append(reply->read(cap + 1 - body->size()));
    if (body->size() > cap) {
      *refusal = "larger than " + std::to_string(cap) + " bytes";
      reply->abort();
    }
  });
  connect(reply, &QNetworkReply::finished, this, [this, reply, url, body, refusal, cap, generation] {
    reply->deleteLater();
    active_.remove(url);
    // After clear() the result is dropped without a signal.
    if (generation == generation_) {
      if (refusal->empty() && reply->error() == QNetworkReply::NoError) {
        body->append(reply->read(cap + 1 - body->size()));
        if (body->size() > cap) *refusal = "larger than " + std::to_string(cap) + " bytes";
      }
      // The recorded reason comes first, since an aborted reply would report only that it was
      // cancelled.
      if (!refusal->empty()) {
        fail(url, *refusal);
      } else if (reply->error() != QNetworkReply::NoError) {
        fail(url, reply->errorString().toStdString());
      } else {
        downloaded(url, *body);
      }
    }
    // Runs for dropped downloads too, because the slot is free either way.
    startWaiting();
  });
}

// decoding_ takes over from active_ within the same handler, so isLoading() stays true between
// download and decoding.
void NetworkImageCache::downloaded(const QString& url, const QByteArray& bytes) {
  decoding_.insert(url);
  const int side = limits_.maxSide;
  const quint64 generation = generation_;
  decodePool().start([this, url, bytes, side, generation] {
    QImage image = decodePhoto(bytes, side);
    // The result goes back to the cache's thread, where the sets, the cache and the QPixmap are
    // handled.
    QMetaObject::invokeMethod(
        this,
        [this, url, image = std::move(image), generation] {
          decoding_.remove(url);
          if (generation != generation_) return;
          if (image.isNull()) {
            fail(url, "not a picture that can be read");
            return;
          }
          auto* pixmap = new QPixmap(QPixmap::fromImage(image));
          // The cost is in bytes, to match cacheBytes: 800 x 600 at 32 bits is 1,920,000.
          // Shallower pixmaps count as at least one byte per pixel.
          const qint64 cost = qint64(pixmap->width()) * pixmap->height() *
                              std::max(8, pixmap->depth()) / 8;
          // A picture above the whole bound is refused by the cache (and deleted).
          if (!cache_.insert(url, pixmap, cost)) {
            fail(url, "larger than the picture memory");
            return;
          }
          emit finished(url, true);
        },
        Qt::QueuedConnection);
  });
}

// The address is recorded before the signal goes out, so a listener that asks again at once
// doesn't start another download.
void NetworkImageCache::fail(const QString& url, const std::string& why) {
  failed_.insert(url);
  clog.warning("Image not loaded (" + why + "): " + url.toStdString());
  emit finished(url, false);
}

ImageView::ImageView(AvatarImage image, QWidget* parent) : QWidget(parent), image_(std::move(image)) {
  setObjectName(QStringLiteral("ImageView"));
  if (image_.networkUrl) {
    url_ = QString::fromStdString(*image_.networkUrl);
    connect(&NetworkImageCache::instance(), &NetworkImageCache::finished, this,
            [this](const QString& done, bool ok) {
              // A failure needs no repaint, as the fallback is already on screen.
              if (ok && done == url_) update();
            });
  }
}

// Looks without asking, so it neither starts a download nor changes which picture was shown last.
bool ImageView::showsPhoto() const {
  return image_.networkUrl && NetworkImageCache::instance().contains(url_);
}

// Draws the first it has of the downloaded photo, the given pixmap and the SVG, clipped to the
// circle or rounded box.
void ImageView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  const QRectF box(rect());
  QPainterPath clip;
  if (circle_) {
    clip.addEllipse(box);
  } else {
    clip.addRoundedRect(box, radius_, radius_);
  }
  painter.setClipPath(clip);
  // Asking at paint time fetches only what is shown and marks it as just shown.
  QPixmap picture = image_.pixmap;
  if (image_.networkUrl) {
    if (std::optional<QPixmap> photo = NetworkImageCache::instance().request(url_)) {
      picture = *photo;
    }
  }
  if (!picture.isNull()) {
    // Cover the box, centered.
    const QSizeF scaled = QSizeF(picture.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
    // The overhang is split evenly and cut by the clip: a 200 x 100 picture in a 40 x 40 box
    // scales to 80 x 40 and starts at x = -20.
    const QRectF target((box.width() - scaled.width()) / 2, (box.height() - scaled.height()) / 2,
                        scaled.width(), scaled.height());
    painter.drawPixmap(target, picture, QRectF(picture.rect()));
    return;
  }
  QSvgRenderer renderer(image_.svg);
  if (renderer.isValid()) renderer.render(&painter, box);
}

SquareAvatar::SquareAvatar(AvatarImage image, double size, QWidget* parent)
    : QWidget(parent), view_(new ImageView(std::move(image))), size_(size) {
  setObjectName(QStringLiteral("SquareAvatar"));
  const int side = static_cast<int>(std::lround(size));
  // At size 40 the widget is 42 x 43. The shadow box starts at (0, 1) and measures 42 x 42, so it
  // ends exactly at the bottom edge.
  setFixedSize(side + 2, side + 3);  // room for the shadow
  view_->setParent(this);
  view_->setGeometry(1, 1, side, side);
  view_->setCornerRadius(5);
}

// A parent paints before its children, so the shadow and background lie under the picture and show
// through where it is transparent.
void SquareAvatar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const AppColors colors = AppConfig::colors();
  const QRectF box(1, 1, size_, size_);
  QPainterPath shadow;
  shadow.addRoundedRect(box.translated(0, 1).adjusted(-1, -1, 1, 1), 6, 6);
  painter.fillPath(shadow, toQColor(colors.buttonPrimaryShadowColor()));
  QPainterPath background;
  background.addRoundedRect(box, 5, 5);
  painter.fillPath(background, toQColor(colors.avatarBackground));
}

CircularAvatar::CircularAvatar(AvatarImage image, double radius, QWidget* parent)
    : QWidget(parent), view_(new ImageView(std::move(image))) {
  setObjectName(QStringLiteral("CircularAvatar"));
  // Rounded to whole pixels: a radius of 17.25 gives 34.5, and so a side of 35.
  const int side = static_cast<int>(std::lround(radius * 2));
  setFixedSize(side, side);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_);
  view_->setCircle(true);
}
