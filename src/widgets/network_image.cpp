/*
 * Loads record photos over the network and paints them, or a default picture, into avatars. An
 * ImageView asks the shared cache for its address: the cache answers at once if it holds the
 * picture, otherwise it starts a load and later emits finished(), on which the view asks again and
 * repaints. The cache tracks an address as pending, loaded or failed, so views showing the same
 * photo share one download.
 */
#include "widgets/network_image.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>
#include <QUrl>
#include <QVBoxLayout>
#include <cmath>

#include "style/theme.h"
#include "models/search_base.h"
#include "services/default_profile_images.h"
#include "services/network_session.h"
#include "utilities/app_log.h"

// With a photo address, the SVG comes from defaultProfileSvg(), so there is something to draw
// before the photo arrives; without one, the profile's own SVG is used.
AvatarImage avatarImageFor(const SearchBase& record) {
  AvatarImage image;
  const ProfileImage profile = profileImage(record);
  image.networkUrl = profile.networkUrl;
  image.svg = profile.networkUrl ? defaultProfileSvg(record).content : profile.svg.content;
  return image;
}

NetworkImageCache& NetworkImageCache::instance() {
  static NetworkImageCache* cache = new NetworkImageCache;  // lives as long as the program
  return *cache;
}

NetworkImageCache::NetworkImageCache() = default;

// The shared manager is fetched on first use, so one set beforehand takes its place. Setting null
// brings the shared one back at the next load.
QNetworkAccessManager* NetworkImageCache::manager() {
  if (!manager_) manager_ = &sharedNetworkAccessManager();
  return manager_;
}

void NetworkImageCache::setNetworkAccessManager(QNetworkAccessManager* manager) {
  manager_ = manager;
}

// Pending loads are not cancelled; their results still enter the emptied cache. Forgetting the
// failures lets those addresses be tried again.
void NetworkImageCache::clear() {
  cache_.clear();
  failed_.clear();
}

std::optional<QPixmap> NetworkImageCache::request(const QString& url) {
  if (auto it = cache_.find(url); it != cache_.end()) return *it;
  // A failed address is not retried until clear(), and a pending one does not start a second
  // download.
  if (failed_.contains(url) || pending_.contains(url)) return std::nullopt;
  const QUrl target(url);
  const QString scheme = target.scheme().toLower();
  // Photos come only over the web; other schemes (file, data, ...) are not read.
  if (!target.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
    // A refused address counts as failed at once, without a finished() signal.
    failed_.insert(url);
    return std::nullopt;
  }
  pending_.insert(url);
  QNetworkRequest request(target);
  // Redirects are followed, but not from https down to http.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::NoLessSafeRedirectPolicy);
  request.setTransferTimeout(30000);
  QNetworkReply* reply = manager()->get(request);
  connect(reply, &QNetworkReply::finished, this, [this, reply, url] {
    // The reply is still emitting its signal here, so it may only be deleted later.
    reply->deleteLater();
    pending_.remove(url);
    QPixmap pixmap;
    const bool ok = reply->error() == QNetworkReply::NoError &&
                    pixmap.loadFromData(reply->readAll()) && !pixmap.isNull();
    if (ok) {
      cache_.insert(url, pixmap);
    } else {
      failed_.insert(url);
      clog.warning("Image not loaded: " + url.toStdString());
    }
    // Emitted after the sets are updated, because a slot may call request() again straight away
    // and must find the picture there.
    emit finished(url, ok);
  });
  return std::nullopt;
}

ImageView::ImageView(AvatarImage image, QWidget* parent) : QWidget(parent), image_(std::move(image)) {
  setObjectName(QStringLiteral("ImageView"));
  if (image_.networkUrl) {
    const QString url = QString::fromStdString(*image_.networkUrl);
    if (auto ready = NetworkImageCache::instance().request(url)) {
      photo_ = *ready;
    } else {
      connect(&NetworkImageCache::instance(), &NetworkImageCache::finished, this,
              [this, url](const QString& done, bool ok) {
                // The signal is sent for every address, so others are ignored. On failure the
                // default picture simply stays.
                if (done != url || !ok) return;
                if (auto ready = NetworkImageCache::instance().request(url)) photo_ = *ready;
                update();
              });
    }
  }
}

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
  QPixmap picture = !photo_.isNull() ? photo_ : image_.pixmap;
  if (!picture.isNull()) {
    // Cover the box, centered.
    const QSizeF scaled = QSizeF(picture.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
    // A 200x100 picture in a 50x50 box is scaled to 100x50 and placed at x = (50 - 100) / 2 = -25,
    // so the clip cuts 25 off both sides.
    const QRectF target((box.width() - scaled.width()) / 2, (box.height() - scaled.height()) / 2,
                        scaled.width(), scaled.height());
    painter.drawPixmap(target, picture, QRectF(picture.rect()));
    return;
  }
  // Reached without any pixmap. The SVG fills the box, and invalid data paints nothing.
  QSvgRenderer renderer(image_.svg);
  if (renderer.isValid()) renderer.render(&painter, box);
}

SquareAvatar::SquareAvatar(AvatarImage image, double size, QWidget* parent)
    : QWidget(parent), view_(new ImageView(std::move(image))), size_(size) {
  setObjectName(QStringLiteral("SquareAvatar"));
  const int side = static_cast<int>(std::lround(size));
  // For size 40 the widget is 42x43: the shadow is the box grown by 1 on each side and moved down
  // by 1, so it spans y 1 to 43.
  setFixedSize(side + 2, side + 3);  // room for the shadow
  view_->setParent(this);
  view_->setGeometry(1, 1, side, side);
  view_->setCornerRadius(5);
}

// Painted before the child view, so the background shows only where the picture is transparent.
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
  // Rounded after doubling: radius 12.4 gives 24.8 and a side of 25, where rounding the radius
  // first would give 24.
  const int side = static_cast<int>(std::lround(radius * 2));
  setFixedSize(side, side);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_);
  view_->setCircle(true);
}
