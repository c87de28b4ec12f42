#pragma once

// Pictures of records: photos loaded from the network (asynchronously, kept in memory) with
// the record's default picture shown until the photo is loaded or when loading fails, and
// the square and circular avatars that show them.

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QSet>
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

class NetworkImageCache : public QObject {
  Q_OBJECT
 public:
  static NetworkImageCache& instance();

  // The loaded picture, or none while loading / after a failure. Starts the load once.
  std::optional<QPixmap> request(const QString& url);
  bool hasFailed(const QString& url) const { return failed_.contains(url); }
  void clear();
  // Tests swap the network access.
  void setNetworkAccessManager(QNetworkAccessManager* manager);

 signals:
  void finished(const QString& url, bool ok);

 private:
  NetworkImageCache();
  QNetworkAccessManager* manager();
  QNetworkAccessManager* manager_ = nullptr;
  QHash<QString, QPixmap> cache_;
  QSet<QString> pending_;
  QSet<QString> failed_;
};

// Paints an AvatarImage into its rectangle, clipped to a rounded rectangle or a circle.
class ImageView : public QWidget {
  Q_OBJECT
 public:
  ImageView(AvatarImage image, QWidget* parent = nullptr);
  void setCornerRadius(double radius) { radius_ = radius; update(); }
  void setCircle(bool circle) { circle_ = circle; update(); }
  // True once the network photo is shown.
  bool showsPhoto() const { return !photo_.isNull(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  AvatarImage image_;
  QPixmap photo_;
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
