#pragma once

// Pictures of records: photos loaded from the network (asynchronously, kept in memory) with
// the record's default picture shown until the photo is loaded or when loading fails, and
// the square and circular avatars that show them.

#include <QByteArray>
#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QSet>
#include <QStringList>
#include <QWidget>
#include <optional>
#include <string>

#include "utilities/app_config.h"

class QNetworkAccessManager;
class SearchBase;

// What an avatar shows: a photo address and the picture used until (or instead of) it.
struct AvatarImage {
  std::optional<std::string> networkUrl;
  QByteArray svg;  // default picture (SVG)
  QPixmap pixmap;  // or a ready picture
};

// The record's photo address (when it has one) and its default picture.
AvatarImage avatarImageFor(const SearchBase& record);

// The record's photo address, when it has one.
std::optional<QString> photoUrlOf(const SearchBase& record);

// The photos of the records. A photo is fetched when a view paints it (so only for what is
// shown), at most `concurrent` at a time on a network session of its own, the most recently
// asked first; each download has a size cap and a total-time cap (a trickle of bytes never
// reaches an idle time-out), and is decoded, scaled down, on a worker thread. Decoded photos
// are kept up to a memory bound; the least recently shown goes first. Lists also ask ahead
// for the photos of the cards about to scroll in: those wait behind every painted wish, are
// few (`maxAhead`, the newest kept) and leave one download free for what is painted.
class NetworkImageCache : public QObject {
  Q_OBJECT
 public:
  struct Limits {
    qint64 maxBytes = 4 * 1024 * 1024;       // one download
    int totalTimeMs = 20000;                 // one download, from its start
    int idleTimeMs = 15000;                  // no byte for this long
    int concurrent = 4;                      // downloads at once
    int maxQueued = 64;                      // waiting; the oldest wish is forgotten
    int maxAhead = 16;                       // asked ahead and waiting; the oldest forgotten
    int maxSide = 400;                       // decoded photos are scaled down to this
    qint64 cacheBytes = 48LL * 1024 * 1024;  // decoded photos kept
  };

  static NetworkImageCache& instance();

  // The loaded picture (and marks it as just shown), or none while loading / after a
  // failure. Asks for the load once.
  std::optional<QPixmap> request(const QString& url);
  // Asks for a photo about to be shown, unless it is kept, failed or on its way (it is not
  // marked as shown).
  void requestAhead(const QString& url);
  bool isAskedAhead(const QString& url) const { return ahead_.contains(url); }
  bool hasFailed(const QString& url) const { return failed_.contains(url); }
  bool contains(const QString& url) const { return cache_.contains(url); }
  bool isLoading(const QString& url) const;
  int activeDownloads() const { return static_cast<int>(active_.size()); }
  qint64 cachedBytes() const { return cache_.totalCost(); }
  void clear();
  const Limits& limits() const { return limits_; }
  void setLimits(const Limits& limits);
  // Tests swap the network access.
  void setNetworkAccessManager(QNetworkAccessManager* manager);

 signals:
  void finished(const QString& url, bool ok);

 private:
  NetworkImageCache();
  QNetworkAccessManager* manager();
  void startWaiting();
  void start(const QString& url);
  void downloaded(const QString& url, const QByteArray& bytes);
  void fail(const QString& url, const std::string& why);

  QNetworkAccessManager* manager_ = nullptr;
  Limits limits_;
  QCache<QString, QPixmap> cache_;
  void queueStart();
  // An address photos may come from (http or https); others are marked failed.
  bool fetchable(const QString& url);

  QStringList waiting_;     // most recently asked first
  QStringList ahead_;       // asked ahead, most recently first
  QSet<QString> active_;    // downloading
  QSet<QString> decoding_;  // downloaded, decoded on a worker
  QSet<QString> failed_;
  quint64 generation_ = 0;
  bool startQueued_ = false;
};

// A photo's bytes decoded, scaled down to fit `maxSide` (0: as is); a null image when the
// bytes are no picture or claim an outlandish size. Safe on any thread.
QImage decodePhoto(const QByteArray& bytes, int maxSide);

// Paints an AvatarImage into its rectangle, clipped to a rounded rectangle or a circle.
class ImageView : public QWidget {
  Q_OBJECT
 public:
  ImageView(AvatarImage image, QWidget* parent = nullptr);
  void setCornerRadius(double radius) { radius_ = radius; update(); }
  void setCircle(bool circle) { circle_ = circle; update(); }
  // True when the network photo is what it paints (it holds no copy of its own: the photo
  // lives in the cache).
  bool showsPhoto() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  AvatarImage image_;
  QString url_;
  double radius_ = 0;
  bool circle_ = false;
};

// The picture filling a `size` square with corners of radius 5, on avatarBackground with a
// shadow (spread 1, 1 down, buttonPrimaryShadowColor).
class SquareAvatar : public QWidget {
  Q_OBJECT
 public:
  SquareAvatar(AvatarImage image, double size, QWidget* parent = nullptr);
  ImageView* imageView() const { return view_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  ImageView* view_;
  double size_;
};

class CircularAvatar : public QWidget {
  Q_OBJECT
 public:
  CircularAvatar(AvatarImage image, double radius, QWidget* parent = nullptr);
  ImageView* imageView() const { return view_; }

 private:
  ImageView* view_;
};
