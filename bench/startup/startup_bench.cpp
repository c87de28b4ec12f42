// Start-up of the client against a bare Qt Widgets window with one label, measured in one run
// with the two programs taking turns:
//   - time from exec to the first painted frame (the client's login screen; the label);
//   - idle memory one second after that frame (resident set and proportional set size).
// Medians over the runs and the client-to-bare ratios are printed (goals: time at most 1.75x,
// memory at most 1.5x), then two readings less sensitive to a machine whose speed jumps
// between runs: the median of each round's client-to-bare ratio, and the fastest runs.
// Without a display both run offscreen.
//
//   PS_BUILD_DIR=build-rel PS_BUILD_TYPE=Release ./scripts/build.sh   (or only this target:)
//   cmake --build build-rel --target startup_bench && build-rel/bench/startup/startup_bench [--runs 10] [--client PATH]

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "utilities/process_clock.h"

namespace {

// The bare program: one label in a window; reports its first painted frame like the client.
class FirstPaint : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      watched->removeEventFilter(this);
      QTimer::singleShot(0, this, [] {
        std::printf("%.0f\n", millisecondsSinceProcessStart());
        std::fflush(stdout);
      });
    }
    return false;
  }
};

int bareWindow(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QLabel label(QStringLiteral("Provider Search"));
  label.resize(1024, 768);
  FirstPaint report;
  label.installEventFilter(&report);
  label.show();
  return app.exec();
}

// kB of a "Key:   123 kB" line of a /proc file.
long procKilobytes(qint64 pid, const char* file, const char* key) {
  QFile proc(QStringLiteral("/proc/%1/%2").arg(pid).arg(QString::fromLatin1(file)));
  if (!proc.open(QIODevice::ReadOnly)) return -1;
  const QByteArray prefix = QByteArray(key) + ':';
  for (const QByteArray& line : proc.readAll().split('\n')) {
    if (line.startsWith(prefix)) return line.mid(prefix.size()).trimmed().split(' ').value(0).toLong();
  }
  return -1;
}

struct Sample {
  double paintMs = -1;  // exec to first painted frame, seen from here
  long rssKb = -1;
  long pssKb = -1;
};

Sample measure(const QString& program, const QStringList& arguments,
               const QProcessEnvironment& env) {
  Sample sample;
  QProcess child;
  child.setProcessEnvironment(env);
  child.setStandardErrorFile(QProcess::nullDevice());
  QElapsedTimer timer;
  timer.start();
  child.start(program, arguments);
  if (!child.waitForStarted(10000)) return sample;
  QByteArray out;
  while (!out.contains('\n') && child.state() == QProcess::Running && timer.elapsed() < 30000) {
    child.waitForReadyRead(50);
    out += child.readAllStandardOutput();
  }
  if (out.contains('\n')) {
    sample.paintMs = double(timer.nsecsElapsed()) / 1e6;
    QThread::msleep(1000);  // idle
    sample.rssKb = procKilobytes(child.processId(), "status", "VmRSS");
    sample.pssKb = procKilobytes(child.processId(), "smaps_rollup", "Pss");
  }
  child.kill();
  child.waitForFinished(5000);
  return sample;
}

double median(std::vector<double> values) {
  if (values.empty()) return -1;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Summary {
  double paintMs, rssMb, pssMb, fastestMs;
};

Summary summarize(const std::vector<Sample>& samples) {
  std::vector<double> paint, rss, pss;
  for (const Sample& s : samples) {
    if (s.paintMs < 0) continue;
    paint.push_back(s.paintMs);
    rss.push_back(double(s.rssKb) / 1024.0);
    pss.push_back(double(s.pssKb) / 1024.0);
  }
  const double fastest = paint.empty() ? -1 : *std::min_element(paint.begin(), paint.end());
  return {median(paint), median(rss), median(pss), fastest};
}

// The median of the rounds' client-to-bare time ratios (both programs ran back to back).
double medianRoundRatio(const std::vector<Sample>& bare, const std::vector<Sample>& client) {
  std::vector<double> ratios;
  for (size_t i = 0; i < std::min(bare.size(), client.size()); ++i) {
    if (bare[i].paintMs > 0 && client[i].paintMs > 0) {
      ratios.push_back(client[i].paintMs / bare[i].paintMs);
    }
  }
  return median(ratios);
}

}  // namespace

int main(int argc, char* argv[]) {
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--bare-window") return bareWindow(argc, argv);
  }
  QCoreApplication app(argc, argv);
  QCommandLineParser parser;
  parser.addHelpOption();
  QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Runs of each program."),
                                QStringLiteral("N"), QStringLiteral("10"));
  QCommandLineOption clientOption(QStringLiteral("client"), QStringLiteral("The client program."),
                                  QStringLiteral("PATH"), QStringLiteral(PS_CLIENT_BINARY));
  parser.addOptions({runsOption, clientOption});
  parser.process(app);
  const int runs = std::max(1, parser.value(runsOption).toInt());

  QTemporaryDir config;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  if (!env.contains("DISPLAY") && !env.contains("WAYLAND_DISPLAY") &&
      !env.contains("QT_QPA_PLATFORM")) {
    env.insert("QT_QPA_PLATFORM", "offscreen");
  }
  env.insert("XDG_CONFIG_HOME", config.path());  // no stored theme or tokens

  const QString bare = QCoreApplication::applicationFilePath();
  const QString client = parser.value(clientOption);
  const QStringList clientArgs{"--report-first-paint", "--service-url", "http://127.0.0.1:9"};
  std::vector<Sample> bareSamples, clientSamples;
  // One warm-up each (page cache), then the two take turns, the order swapped every round.
  measure(bare, {"--bare-window"}, env);
  measure(client, clientArgs, env);
  for (int i = 0; i < runs; ++i) {
    if (i % 2 == 0) {
      bareSamples.push_back(measure(bare, {"--bare-window"}, env));
      clientSamples.push_back(measure(client, clientArgs, env));
    } else {
      clientSamples.push_back(measure(client, clientArgs, env));
      bareSamples.push_back(measure(bare, {"--bare-window"}, env));
    }
  }
  const Summary b = summarize(bareSamples);
  const Summary c = summarize(clientSamples);
  if (b.paintMs <= 0 || c.paintMs <= 0) {
    std::fprintf(stderr, "A program never reported its first frame.\n");
    return 1;
  }
  std::printf("platform: %s, runs: %d (medians)\n",
              qPrintable(env.value("QT_QPA_PLATFORM", QStringLiteral("default"))), runs);
  std::printf("%-14s %12s %12s %12s\n", "", "first frame", "idle RSS", "idle PSS");
  std::printf("%-14s %9.1f ms %9.1f MB %9.1f MB\n", "bare window", b.paintMs, b.rssMb, b.pssMb);
  std::printf("%-14s %9.1f ms %9.1f MB %9.1f MB\n", "client login", c.paintMs, c.rssMb, c.pssMb);
  std::printf("%-14s %11.2fx %11.2fx %11.2fx   (goals: time <= 1.75x, memory <= 1.5x)\n",
              "ratio", c.paintMs / b.paintMs, c.rssMb / b.rssMb, c.pssMb / b.pssMb);
  std::printf("median of the rounds' time ratios: %.2fx\n",
              medianRoundRatio(bareSamples, clientSamples));
  std::printf("fastest runs: %.1f ms vs %.1f ms = %.2fx\n", c.fastestMs, b.fastestMs,
              c.fastestMs / b.fastestMs);
  return 0;
}
