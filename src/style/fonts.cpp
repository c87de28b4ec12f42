#include "style/fonts.h"

#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QStringList>

#include "utilities/app_log.h"

namespace {

const char* const kFontDir = "/usr/share/fonts/truetype/";
const QString kIconFile =
    QStringLiteral("material-design-icons-iconfont/MaterialIcons-Regular.ttf");

// Regular must stay first: loadAppFonts takes its presence as the sign that the set is installed.
const QStringList& robotoFiles() {
  static const QStringList files{
      QStringLiteral("roboto/unhinted/RobotoTTF/Roboto-Regular.ttf"),
      QStringLiteral("roboto/unhinted/RobotoTTF/Roboto-Medium.ttf"),
      QStringLiteral("roboto/unhinted/RobotoTTF/Roboto-Bold.ttf"),
      QStringLiteral("roboto/unhinted/RobotoTTF/Roboto-Black.ttf"),
      QStringLiteral("roboto/unhinted/RobotoTTF/Roboto-Light.ttf"),
      QStringLiteral("roboto/unhinted/RobotoTTF/Roboto-Italic.ttf"),
  };
  return files;
}

struct LoadedFonts {
  // Kept apart from ok so that a failed load is remembered too and not repeated on each call.
  bool attempted = false;
  bool ok = false;
  QString textFamily;
  QString iconFamily;
};

LoadedFonts& fonts() {
  static LoadedFonts loaded;
  return loaded;
}

QString addFont(const QString& relative) {
  const QString path = QString::fromLatin1(kFontDir) + relative;
  if (!QFile::exists(path)) return {};
  const int id = QFontDatabase::addApplicationFont(path);
  if (id < 0) return {};
  const QStringList families = QFontDatabase::applicationFontFamilies(id);
  return families.isEmpty() ? QString() : families.first();
}

}  // namespace

bool loadAppFonts() {
  LoadedFonts& f = fonts();
  if (f.attempted) return f.ok;
  f.attempted = true;
  // The packaged files lie where fontconfig looks, so the installed families serve by name
  // and the font database is read on first use instead of at start-up.
  // Without them the files are registered, which also reports what is missing.
  const QString dir = QString::fromLatin1(kFontDir);
  if (QFile::exists(dir + robotoFiles().first())) f.textFamily = QStringLiteral("Roboto");
  if (QFile::exists(dir + kIconFile)) f.iconFamily = QStringLiteral("Material Icons");
  bool ok = true;
  if (f.textFamily.isEmpty()) {
    // A missing file does not end the loop: the remaining weights still register, and the first
    // family obtained becomes the text family, though the result is then false.
    for (const QString& file : robotoFiles()) {
      const QString family = addFont(file);
      if (family.isEmpty()) {
        ok = false;
      } else if (f.textFamily.isEmpty()) {
        f.textFamily = family;
      }
    }
  }
  if (f.iconFamily.isEmpty()) {
    f.iconFamily = addFont(kIconFile);
  }
  if (f.textFamily.isEmpty() || f.iconFamily.isEmpty()) ok = false;
  if (!ok) clog.warning("Roboto or Material Icons font not found under /usr/share/fonts/truetype");
  f.ok = ok;
  return ok;
}

QString appFontFamily() {
  loadAppFonts();
  return fonts().textFamily.isEmpty() ? QGuiApplication::font().family() : fonts().textFamily;
}

QString iconFontFamily() {
  loadAppFonts();
  return fonts().iconFamily;
}

// One UTF-16 unit is enough because the enum's values all lie below 0x10000.
QString iconGlyph(MaterialIcon icon) { return QString(QChar(static_cast<char16_t>(icon))); }

namespace {

struct IconKey {
  char16_t glyph;
  QRgb color;
  int size;
  qreal ratio;
  bool operator==(const IconKey&) const = default;
};

size_t qHash(const IconKey& key, size_t seed = 0) {
  return qHashMulti(seed, key.glyph, key.color, key.size, key.ratio);
}

QPixmap drawIcon(MaterialIcon icon, QColor color, int side, qreal devicePixelRatio,
                 const QString& family) {
  QPixmap pixmap(QSize(side, side) * devicePixelRatio);
  pixmap.setDevicePixelRatio(devicePixelRatio);
  pixmap.fill(Qt::transparent);
  if (family.isEmpty()) return pixmap;  // no icon font: a blank square keeps layouts intact
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  QFont font(family);
  font.setPixelSize(side);
  painter.setFont(font);
  painter.setPen(color);
  painter.drawText(QRect(0, 0, side, side), Qt::AlignCenter, iconGlyph(icon));
  return pixmap;
}

}  // namespace

QPixmap iconPixmap(MaterialIcon icon, QColor color, int size, qreal devicePixelRatio) {
  const int side = std::max(1, size);
  const QString family = iconFontFamily();
  if (family.isEmpty()) return drawIcon(icon, color, side, devicePixelRatio, family);
  // Screens rebuild their cards often and every card draws the same few glyphs; a drawn
  // glyph is kept (a pixmap shares its data) and the set stays small: a few icons, colours
  // per theme, sizes. Kept for the whole run: no pixmap may outlive the application's end.
  static auto& drawn = *new QHash<IconKey, QPixmap>;
  const IconKey key{static_cast<char16_t>(icon), color.rgba(), side, devicePixelRatio};
  if (const auto found = drawn.constFind(key); found != drawn.constEnd()) return *found;
  if (drawn.size() >= 1024) drawn.clear();
  QPixmap pixmap = drawIcon(icon, color, side, devicePixelRatio, family);
  drawn.insert(key, pixmap);
  return pixmap;
}

// Holds the glyph at two densities, 24 and 48 pixels wide for size 24, so Qt can choose by screen.
// The color is baked in, so a theme change needs a new icon.
QIcon materialIcon(MaterialIcon icon, QColor color, int size) {
  QIcon result;
  result.addPixmap(iconPixmap(icon, color, size, 1.0));
  result.addPixmap(iconPixmap(icon, color, size, 2.0));
  return result;
}
