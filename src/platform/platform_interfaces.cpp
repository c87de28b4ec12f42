/*
 * Provides the default clipboard and link launcher and keeps the instance in use of each in a
 * function-local static slot. instance() fills an empty slot with the Qt default on demand, so
 * after setInstance with null the next instance() call creates the default anew. The default
 * launcher passes a link to the desktop only if its scheme is on the short list in
 * isLaunchableScheme.
 */
#include "platform/platform_interfaces.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>

namespace {

class SystemClipboard : public Clipboard {
 public:
  void setText(const QString& text) override { QGuiApplication::clipboard()->setText(text); }
};

class DesktopUrlLauncher : public UrlLauncher {
 public:
  bool canLaunch(const QUrl& url) override { return url.isValid() && isLaunchableScheme(url); }
  bool launch(const QUrl& url) override {
    // Checked again here, so a caller that skipped canLaunch gets false for a file: link and
    // nothing is opened.
    if (!canLaunch(url)) return false;
    return QDesktopServices::openUrl(url);
  }
};

std::shared_ptr<Clipboard>& clipboardSlot() {
  static std::shared_ptr<Clipboard> slot;
  return slot;
}

std::shared_ptr<UrlLauncher>& launcherSlot() {
  static std::shared_ptr<UrlLauncher> slot;
  return slot;
}

}  // namespace

// Don't keep the reference across setInstance, which gives up the slot's share in the old object.
Clipboard& Clipboard::instance() {
  if (!clipboardSlot()) clipboardSlot() = std::make_shared<SystemClipboard>();
  return *clipboardSlot();
}

void Clipboard::setInstance(std::shared_ptr<Clipboard> clipboard) {
  clipboardSlot() = std::move(clipboard);
}

UrlLauncher& UrlLauncher::instance() {
  if (!launcherSlot()) launcherSlot() = std::make_shared<DesktopUrlLauncher>();
  return *launcherSlot();
}

void UrlLauncher::setInstance(std::shared_ptr<UrlLauncher> launcher) {
  launcherSlot() = std::move(launcher);
}

bool isLaunchableScheme(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
         scheme == QLatin1String("tel") || scheme == QLatin1String("mailto");
}
