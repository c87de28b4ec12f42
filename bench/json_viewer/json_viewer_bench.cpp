// Measures the JSON viewer offscreen on large files and compares with `jq . FILE`:
//   - first painted frame of the viewer page on a compact file, and the full index;
//   - repaint after a jump to the last line, to random lines and page by page;
//   - resident memory above an idle viewer (peak);
//   - the code editor opening a formatted file;
//   - optionally whole-process runs of `provider-search --view-json FILE --exit-after-first-paint`.
//
//   json_viewer_bench --compact big.json --formatted formatted.json [--app provider-search] [--runs 5]

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QProcess>
#include <QScrollBar>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "json_viewer/colored_json_viewer.h"
#include "json_viewer/json_code_editor.h"
#include "json_viewer/json_document.h"
#include "json_viewer/json_viewer.h"
#include "shell/navigator.h"

namespace {

// The key includes its colon and must begin the line. The number conversion skips the padding and
// stops at the unit, so "VmRSS:   2048 kB" gives 2048. Without such a line, or without /proc, the
// result is -1.
long statusKb(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(key, 0) == 0) return std::stol(line.substr(std::string(key).size()));
  }
  return -1;
}

// Takes a copy, so sorting leaves the caller's order alone. An even count yields the upper of the
// two middle values: 1, 2, 3, 4 gives 3.
double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double maximum(const std::vector<double>& values) {
  return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

// Waits (running the event loop) until `done` or `timeoutMs`.
void waitFor(const std::function<bool()>& done, int timeoutMs = 600000) {
  // A time-out returns just like success, so a caller that must know has to check its condition
  // again. A condition that is always false turns this into a pause that still delivers events.
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < timeoutMs) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
}

double runMs(const QString& program, const QStringList& args, QString* output = nullptr) {
  QProcess process;
  process.setProcessChannelMode(QProcess::SeparateChannels);
  // Unwanted output goes to the null device, so the time includes no reading of a pipe by this
  // process.
  if (!output) process.setStandardOutputFile(QProcess::nullDevice());
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // Set only in the child's copy of the environment, so a launched viewer needs no display.
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  process.setProcessEnvironment(env);
  QElapsedTimer timer;
  timer.start();
  process.start(program, args);
  // No time limit: a large file may keep the program busy for long, and a child that hangs holds
  // up the whole benchmark.
  process.waitForFinished(-1);
  const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
  if (output) *output = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
  // A failure is reported but its time is still returned and enters the median, so check stderr
  // before relying on the figures.
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    std::fprintf(stderr, "%s failed: %s\n", qPrintable(program),
                 process.readAllStandardError().constData());
  }
  return ms;
}

double jqMs(const QString& file, int runs) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) times.push_back(runMs(QStringLiteral("jq"), {".", file}));
  return median(times);
}

// Paint time of the view after `move`, in ms.
double repaintMs(ColoredJsonViewer* view, const std::function<void()>& move) {
  // repaint() paints before it returns, while update() would only queue the work and leave it out
  // of the time.
  QElapsedTimer timer;
  timer.start();
  move();
  view->viewport()->repaint();
  return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  // Must come before the application object, which picks its platform plugin when constructed. A
  // value set by the caller wins.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QString compact, formatted, appPath;
  int runs = 3;
  const QStringList args = app.arguments();
  // The bound guarantees a value after each option: an option given last without one is ignored,
  // as are unknown arguments.
  for (int i = 1; i + 1 < args.size(); ++i) {
    if (args[i] == "--compact") compact = args[++i];
    else if (args[i] == "--formatted") formatted = args[++i];
    else if (args[i] == "--app") appPath = args[++i];
    else if (args[i] == "--runs") runs = args[++i].toInt();
  }
  if (compact.isEmpty() && formatted.isEmpty()) {
    std::fprintf(stderr, "usage: json_viewer_bench --compact FILE --formatted FILE [--app PATH] [--runs N]\n");
    return 2;
  }

  // Idle: the window with a small viewer page shown and painted, and an editor shown.
  QMainWindow window;
  auto* navigator = new Navigator(&window);
  window.setCentralWidget(navigator);
  window.resize(1024, 768);
  auto* small = new JsonViewer(Json{{"idle", true}}, QStringLiteral("Idle"));
  navigator->push(small, QStringLiteral("JSONViewer"));
  window.show();
  {
    // Showing an editor once puts one-time costs, such as loading fonts, ahead of the baseline
    // instead of into the later figures.
    JsonCodeEditor warm;
    warm.loadUtf8("{\n  \"a\": 1\n}");
    warm.show();
    warm.repaint();
  }
  // Lets queued paints and timers run out before the baseline is read.
  waitFor([] { return false; }, 300);
  const long idleKb = statusKb("VmRSS:");
  std::printf("idle resident memory: %.1f MB\n", idleKb / 1024.0);

  if (!compact.isEmpty()) {
    const double fileMb = static_cast<double>(QFileInfo(compact).size()) / 1e6;
    std::printf("\n== %s (%.1f MB, compact)\n", qPrintable(compact), fileMb);
    QElapsedTimer timer;
    // Started before the file is opened; the first paint and the finished index are both read from
    // this one timer, so the second figure contains the first.
    timer.start();
    QString error;
    auto document = JsonDocument::fromFile(compact, &error);
    if (!document) {
      std::fprintf(stderr, "%s\n", qPrintable(error));
      return 1;
    }
    JsonViewer* viewer = JsonViewer::forDocument(document, QFileInfo(compact).fileName());
    bool painted = false;
    // Connected before the page is pushed, so the first paint cannot slip by unnoticed. The flag
    // is a local captured by reference: the signal must not arrive after this block ends.
    QObject::connect(viewer->coloredView(), &ColoredJsonViewer::painted, [&] { painted = true; });
    navigator->push(viewer, QStringLiteral("JSONViewer"));
    waitFor([&] { return painted; });
    const double firstPaint = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    waitFor([&] { return document->finished(); });
    const double indexed = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    QCoreApplication::processEvents();
    ColoredJsonViewer* view = viewer->coloredView();
    // Read before the jumps below, so they do not count. VmHWM is the highest resident size since
    // the process started, not just since the file was opened.
    const long rssKb = statusKb("VmRSS:");
    const long peakKb = statusKb("VmHWM:");
    if (!view->errorText().isEmpty()) std::printf("error: %s\n", qPrintable(view->errorText()));
    std::printf("lines: %llu, index memory: %.2f MB\n",
                static_cast<unsigned long long>(view->lineCount()),
                static_cast<double>(document->index().memoryBytes()) / 1e6);
    std::printf("first paint of the viewer: %.1f ms (in process, from opening the file)\n", firstPaint);
    std::printf("whole document indexed:    %.1f ms\n", indexed);

    const double jumpLast = repaintMs(view, [&] { view->scrollToEnd(); });
    std::vector<double> jumps, pages;
    // A fixed seed visits the same lines in every run on the same file.
    std::mt19937_64 rng(5);
    for (int i = 0; i < 200; ++i)
      jumps.push_back(repaintMs(view, [&] { view->scrollToLine(rng() % view->lineCount()); }));
    // Starting halfway leaves room for the page steps; in a short document the bar reaches its end
    // and the remaining steps repaint the same place.
    view->scrollToLine(view->lineCount() / 2);
    for (int i = 0; i < 200; ++i)
      pages.push_back(repaintMs(view, [&] {
        view->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
      }));
    // Painting without a move gives the base cost to hold the jumps against.
    std::vector<double> still;
    for (int i = 0; i < 50; ++i) still.push_back(repaintMs(view, [] {}));
    std::printf("jump to the last line + repaint: %.2f ms\n", jumpLast);
    std::printf("random jump + repaint: median %.2f ms, max %.2f ms (200 jumps)\n", median(jumps), maximum(jumps));
    std::printf("page down + repaint:   median %.2f ms, max %.2f ms (200 pages)\n", median(pages), maximum(pages));
    std::printf("repaint, nothing changed: median %.2f ms\n", median(still));
    // The kernel's figures are in units of 1024 bytes, so this is in units of 1024 x 1024, while
    // the file size is in millions of bytes. The factor 1.048576 reconciles them: 102400 kB is 100
    // here, or 104.9 million bytes, which is 1.05 x a 100 MB file.
    const double aboveIdleMb = static_cast<double>(peakKb - idleKb) / 1024.0;
    std::printf("resident now %.1f MB, peak %.1f MB, peak above idle %.1f MB = %.2f x file\n",
                rssKb / 1024.0, peakKb / 1024.0, aboveIdleMb, aboveIdleMb * 1.048576 / fileMb);

    const double jq = jqMs(compact, runs);
    std::printf("jq . FILE >/dev/null: %.1f ms (median of %d)\n", jq, runs);
    // The ratio is printed as its denominator: 3000 ms for jq and 60 ms for the paint print 1/50,
    // which meets the goal because a larger denominator is better.
    std::printf("ratio first paint / jq: 1/%.0f (goal: 1/30 or better)\n", jq / firstPaint);
    std::printf("ratio full index / jq:  1/%.1f\n", jq / indexed);
    std::printf("repaint goal 16 ms: worst %.2f ms -> %s\n",
                std::max({jumpLast, maximum(jumps), maximum(pages)}),
                std::max({jumpLast, maximum(jumps), maximum(pages)}) <= 16 ? "met" : "missed");
    std::printf("memory goal 1.5 x file: %.2f x -> %s\n", aboveIdleMb * 1.048576 / fileMb,
                aboveIdleMb * 1.048576 / fileMb <= 1.5 ? "met" : "missed");

    if (!appPath.isEmpty()) {
      std::vector<double> wall, printed;
      for (int i = 0; i < runs; ++i) {
        QString out;
        wall.push_back(runMs(appPath, {"--view-json", compact, "--exit-after-first-paint"}, &out));
        // Expects the app to print a bare number of milliseconds; other text converts to 0. The
        // wall time beside it also covers process start and exit.
        printed.push_back(out.toDouble());
      }
      std::printf("whole process to first paint: printed median %.0f ms, wall median %.0f ms (%d runs)\n",
                  median(printed), median(wall), runs);
      std::printf("ratio whole process / jq: 1/%.1f\n", jq / median(wall));
    }
    // Takes the big page down before the editor part, then gives the work this queued time to run.
    navigator->pop();
    waitFor([] { return false; }, 100);
  }

  if (!formatted.isEmpty()) {
    const double fileMb = static_cast<double>(QFileInfo(formatted).size()) / 1e6;
    std::printf("\n== %s (%.1f MB, formatted)\n", qPrintable(formatted), fileMb);
    QString error;
    auto document = JsonDocument::fromFile(formatted, &error);
    if (!document) {
      std::fprintf(stderr, "%s\n", qPrintable(error));
      return 1;
    }
    // The line states come from the index, as in the page's edit mode.
    document->waitUntilIndexed();
    // The editor opens inside a window already on screen, as in the page's edit mode.
    QWidget host;
    host.resize(1000, 700);
    host.show();
    // The native window handle can be null at first, hence the double check. After five seconds
    // the runs go ahead even if the window was never exposed.
    waitFor([&] { return host.windowHandle() && host.windowHandle()->isExposed(); }, 5000);
    std::vector<double> opens;
    bool styled = false;
    for (int i = 0; i < runs; ++i) {
      QElapsedTimer timer;
      timer.start();
      auto* editor = new JsonCodeEditor(&host);
      editor->resize(1000, 700);
      // The three readings are cumulative: 5, 45 and 60 ms mean that loading took 40 and painting
      // 15.
      const double created = static_cast<double>(timer.nsecsElapsed()) / 1e6;
      styled = editor->loadUtf8(document->bytes());
      // Set after the text they describe and before the editor is shown, so the first paint
      // already has them.
      editor->setLineStates(JsonCodeEditor::statesOf(document));
      const double loaded = static_cast<double>(timer.nsecsElapsed()) / 1e6;
      editor->show();
      editor->viewport()->repaint();
      opens.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
      std::printf("  run %d: created %.1f ms, text loaded %.1f ms, painted %.1f ms\n", i + 1,
                  created, loaded, opens.back());
      // Only the first run does the jumps, and its opening time is already stored, so they do not
      // affect the median.
      if (i == 0) {
        QElapsedTimer jump;
        jump.start();
        // Lines count from zero, so the last is lines() - 1.
        editor->setCursorPosition(editor->lines() - 1, 0);
        editor->ensureLineVisible(editor->lines() - 1);
        editor->viewport()->repaint();
        std::printf("editor jump to the last line + repaint: %.1f ms (styled: %s)\n",
                    static_cast<double>(jump.nsecsElapsed()) / 1e6, styled ? "yes" : "no");
        QElapsedTimer again;
        again.start();
        editor->setCursorPosition(editor->lines() / 2, 0);
        editor->ensureLineVisible(editor->lines() / 2);
        editor->viewport()->repaint();
        std::printf("editor jump to the middle + repaint: %.1f ms\n",
                    static_cast<double>(again.nsecsElapsed()) / 1e6);
        std::vector<double> editorJumps;
        std::mt19937_64 rng(7);
        for (int j = 0; j < 50; ++j) {
          const int line = static_cast<int>(rng() % static_cast<std::uint64_t>(editor->lines()));
          QElapsedTimer one;
          one.start();
          editor->setCursorPosition(line, 0);
          editor->ensureLineVisible(line);
          editor->viewport()->repaint();
          editorJumps.push_back(static_cast<double>(one.nsecsElapsed()) / 1e6);
        }
        std::printf("editor random jump + repaint: median %.1f ms, max %.1f ms (50 jumps)\n",
                    median(editorJumps), maximum(editorJumps));
        // Read after the jumps, so it includes lines styled because of them.
        std::printf("editor lines styled: %lld of %d\n",
                    static_cast<long long>(editor->styledLineCount()), editor->lines());
      }
      // The host would otherwise keep each editor until the end, and later runs would open beside
      // the earlier ones.
      delete editor;
    }
    const double jq = jqMs(formatted, runs);
    std::printf("editor open (load + first paint): median %.1f ms (styled: %s)\n", median(opens),
                styled ? "yes" : "no");
    std::printf("jq . FILE >/dev/null: %.1f ms\n", jq);
    // Below 1 the editor is faster: 400 ms against 1000 ms for jq gives 0.40, within the goal.
    std::printf("ratio editor / jq: %.2f (goal: 0.5 or less)\n", median(opens) / jq);
  }
  return 0;
}
