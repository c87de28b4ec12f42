/*
 * Keeps one account's earlier-time watches as a JSON text under a single settings key. A caller
 * gets the key from accountKey and passes it to load, save or remove, which share no state beyond
 * the settings file. Damaged data costs a warning, not an exception.
 */
#include "services/watch_store.h"

#include <QCryptographicHash>
#include <QSettings>

#include "utilities/app_log.h"
#include "utilities/json_bounds.h"

namespace {

QSettings settings() {
  return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("ProviderSearch"),
                   QStringLiteral("provider-search"));
}

}  // namespace

namespace watch_store {

std::string accountKey(const std::string& patientId) {
  const QByteArray digest =
      QCryptographicHash::hash(QByteArray::fromStdString(patientId), QCryptographicHash::Sha256);
  // 16 hex digits are the first 8 of the digest's 32 bytes.
  return "watches/" + digest.toHex().left(16).toStdString();
}

std::vector<EarlierTimeWatch> load(const std::string& key) {
  std::vector<EarlierTimeWatch> out;
  const QString text = settings().value(QString::fromStdString(key)).toString();
  if (text.isEmpty()) return out;
  const std::string stored = text.toStdString();
  // A nesting past the bound is damage as well; it is never decoded.
  const Json list = jsonx::nestingDepth(stored) > jsonx::kMaxNestingDepth
                        ? Json(nullptr)
                        : Json::parse(stored, nullptr, false);
  // Parsing runs with exceptions off, so broken text gives a discarded value; that and the null of
  // an over-deep text both fail this test.
  if (!list.is_array()) {
    clog.warning("Stored watches are not a list; they are ignored");
    return out;
  }
  for (const Json& entry : list) {
    // Caught per entry, so one unreadable watch does not lose the rest.
    try {
      out.push_back(EarlierTimeWatch::fromJson(entry));
    } catch (const std::exception& e) {
      clog.warning(std::string("Stored watch skipped: ") + e.what());
    }
  }
  return out;
}

void save(const std::string& key, const std::vector<EarlierTimeWatch>& watches) {
  Json list = Json::array();
  for (const EarlierTimeWatch& watch : watches) list.push_back(watch.toJson());
  QSettings store = settings();
  // An empty list drops the key, which load reads back as no watches.
  if (watches.empty()) {
    store.remove(QString::fromStdString(key));
  } else {
    store.setValue(QString::fromStdString(key), QString::fromStdString(list.dump()));
  }
  store.sync();
}

void remove(const std::string& key) {
  QSettings store = settings();
  store.remove(QString::fromStdString(key));
  store.sync();
}

}  // namespace watch_store
