#pragma once

// Platform services that tests must not really use sit behind these small interfaces:
// the real Qt implementation by default, a recording fake in tests.

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QList>
#include <memory>

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  virtual void setText(const QString& text) = 0;

  static Clipboard& instance();
  static void setInstance(std::shared_ptr<Clipboard> clipboard);  // null restores QClipboard
};

class RecordingClipboard : public Clipboard {
 public:
  void setText(const QString& text) override { texts.append(text); }
  QStringList texts;
};

class UrlLauncher {
 public:
  virtual ~UrlLauncher() = default;
  virtual bool canLaunch(const QUrl& url) = 0;
  virtual bool launch(const QUrl& url) = 0;

  static UrlLauncher& instance();
  static void setInstance(std::shared_ptr<UrlLauncher> launcher);  // null restores the desktop
};

// Only http, https, tel and mailto links are ever handed to the desktop.
bool isLaunchableScheme(const QUrl& url);

class RecordingUrlLauncher : public UrlLauncher {
 public:
  bool canLaunch(const QUrl& url) override {
    checked.append(url);
    return canLaunchResult && isLaunchableScheme(url);
  }
  bool launch(const QUrl& url) override {
    launched.append(url);
    return launchResult;
  }
  bool canLaunchResult = true;
  bool launchResult = true;
  QList<QUrl> checked;
  QList<QUrl> launched;
};
