// A patient's journey through the client, offscreen, against the reference service started
// for the run: sign-in to the dashboard, the theme switch, the appointment history (scrolled
// to its end), back to the dashboard, the search page, a doctor search of about 100 matches
// (then the list scrolled to its end), a doctor's detail, the scheduling steps and a
// booking that returns to the refreshed dashboard.
//
// The stall measure is the lateness of a 5 ms timer on the UI thread: whatever keeps the
// event loop busy (building widgets, reading answers, layout, paint) delays its next
// timeout. Each step prints its longest lateness next to its goal (two frames, 33 ms; the
// search answer one frame, 16 ms), then the whole run.
//
//   cmake --build <release build> --target journey_bench provider-search-service
//   <release build>/bench/journey/journey_bench [--keyword TEXT] [--width W --height H]
//       [--at ISO-DATE-TIME] [--trace] [--log]
//   --at: the moment of the sample schedule the run starts at (default a Tuesday, 9:07 AM PST)
//   --trace: also lists each step's longest events by receiver and type

#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryFile>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/my_app.h"
#include "shell/navigator.h"
#include "shell/router.h"
#include "shell/task_page.h"
#include "widgets/snackbar.h"
#include "screens/appointments/patient_appointments_view.h"
#include "screens/dashboard/patient_dashboard.h"
#include "screens/detail/search_detail.h"
#include "screens/login/app_login.h"
#include "screens/scheduling/provider_scheduling.h"
#include "screens/scheduling/schedule_dialog.h"
#include "screens/search/provider_search_widget.h"
#include "screens/search/search_matches_page.h"
#include "screens/search/search_results_view.h"
#include "screens/search/search_typeahead_widget.h"
#include "services/web_context.h"
#include "style/theme.h"
#include "support/reference_service.h"
#include "support/test_support.h"
#include "utilities/app_log.h"
#include "utilities/date_time.h"
#include "viewmodels/search_results_model.h"
#include "widgets/tap_area.h"

#include "../stall_watch.h"

namespace {

// Runs the event loop until `done` (checked every 2 ms) or the time-out (throws).
void waitFor(const std::function<bool()>& done, int timeoutMs, const char* what) {
  if (done()) return;
  QEventLoop loop;
  QTimer poll;
  poll.setInterval(2);
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (done()) loop.quit();
  });
  QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
  poll.start();
  loop.exec();
  if (!done()) throw std::runtime_error(std::string("timed out: ") + what);
}

// Runs the event loop for `ms` (work queued after a step still belongs to it).
void idle(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// With --trace: the longest events the UI thread delivered (outermost only), by receiver
// and type, so a step's stall can be pinned on what caused it.
class TracingApplication : public QApplication {
 public:
  using QApplication::QApplication;
  bool tracing = false;
  struct Event {
    double ms;
    QString what;
  };
  std::vector<Event> longest;

  bool notify(QObject* receiver, QEvent* event) override {
    if (!tracing || depth_ > 0) return QApplication::notify(receiver, event);
    const QString what = QStringLiteral("%1 %2 type %3")
                             .arg(QString::fromLatin1(receiver->metaObject()->className()),
                                  receiver->objectName())
                             .arg(static_cast<int>(event->type()));
    ++depth_;
    QElapsedTimer timer;
    timer.start();
    const bool result = QApplication::notify(receiver, event);
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    --depth_;
    if (ms >= 4) {
      longest.push_back({ms, what});
      std::sort(longest.begin(), longest.end(),
                [](const Event& a, const Event& b) { return a.ms > b.ms; });
      if (longest.size() > 6) longest.pop_back();
    }
    return result;
  }

 private:
  int depth_ = 0;
};

struct Step {
  std::string name;
  double goalMs;
  double worstMs;
  double wallMs;
  std::vector<TracingApplication::Event> longest;
};

template <typename T>
T* pageContent(Navigator* navigator, const QString& name) {
  for (int i = navigator->pageCount() - 1; i >= 0; --i) {
    if (navigator->nameAt(i) != name) continue;
    if (auto* page = qobject_cast<TaskPage*>(navigator->pageAt(i))) {
      if (page->isLoading() || !page->content()) return nullptr;
      if (auto* content = qobject_cast<T*>(page->content())) return content;
      return page->content()->findChild<T*>();
    }
    if (auto* direct = qobject_cast<T*>(navigator->pageAt(i))) return direct;
    if (auto* inner = navigator->pageAt(i)->findChild<T*>()) return inner;
  }
  return nullptr;
}

template <typename T = QWidget>
T* visibleChild(QWidget* root, const QString& name) {
  for (T* widget : root->findChildren<T*>(name)) {
    if (widget->isVisible()) return widget;
  }
  return nullptr;
}

// The tallest visible scrolling area under `root`, scrolled to its end a page at a time,
// one page per frame.
void scrollToEnd(QWidget* root) {
  QAbstractScrollArea* best = nullptr;
  for (auto* area : root->findChildren<QAbstractScrollArea*>()) {
    if (!area->isVisible() || area->verticalScrollBar()->maximum() <= 0) continue;
    if (!best || area->height() > best->height()) best = area;
  }
  if (!best) return;
  QScrollBar* bar = best->verticalScrollBar();
  for (int i = 0; i < 200 && bar->value() < bar->maximum(); ++i) {
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    idle(16);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  TracingApplication app(argc, argv);
  QString keyword = QStringLiteral("Spanish");
  int width = 1024, height = 800;
  // A Tuesday, 9:07 AM on the Pacific coast: no open time starts within minutes of a
  // "two hours from now" bound, so the run keeps the same order of matches throughout.
  QString startAt = QStringLiteral("2027-03-09T17:07:00Z");
  const QStringList args = app.arguments();
  for (int i = 1; i + 1 < args.size(); ++i) {
    if (args[i] == "--keyword") keyword = args[++i];
    else if (args[i] == "--width") width = args[++i].toInt();
    else if (args[i] == "--height") height = args[++i].toInt();
    else if (args[i] == "--at") startAt = args[++i];
  }
  app.tracing = args.contains(QStringLiteral("--trace"));
  // The log is not what is measured (--log keeps it, to see what a step did).
  if (!args.contains(QStringLiteral("--log"))) clog.setSink([](std::string_view) {});

  // The run happens at the same moment of the sample schedule every time (the open times,
  // the soonest slot and the days shown depend on the hour): the service and the client are
  // both moved to it, and time passes from there as usual.
  const QDateTime at = QDateTime::fromString(startAt, Qt::ISODate);
  if (!at.isValid()) {
    std::fprintf(stderr, "--at expects an ISO date and time, got \"%s\"\n", qPrintable(startAt));
    return 2;
  }
  const qint64 offsetSeconds = (at.toMSecsSinceEpoch() - QDateTime::currentMSecsSinceEpoch()) / 1000;
  QTemporaryFile clockFile;
  if (!clockFile.open() || clockFile.write(QByteArray::number(offsetSeconds)) < 0 ||
      !clockFile.flush()) {
    std::fprintf(stderr, "the clock file could not be written\n");
    return 1;
  }
  clockx::setNow([offsetSeconds] {
    return QDateTime::currentMSecsSinceEpoch() + offsetSeconds * 1000;
  });

  ReferenceService service;
  QString error;
  if (!service.start({QStringLiteral("--clock-file"), clockFile.fileName()}, &error)) {
    std::fprintf(stderr, "reference service: %s\n", qPrintable(error));
    return 1;
  }
  testing_support::isolateContext();
  MyApp window(PackageInfo{"Provider Search", "provider-search", "1.0.0", "1"},
               service.baseUrl().toStdString());
  window.resize(width, height);
  window.show();
  idle(500);
  Navigator* navigator = window.navigator();

  StallWatch watch;
  watch.start();
  std::vector<Step> steps;
  QElapsedTimer wall;
  const auto step = [&](const std::string& name, double goal, const std::function<void()>& body) {
    idle(100);  // quiet before the step
    app.longest.clear();
    watch.reset();
    wall.restart();
    body();
    idle(300);  // what the step queued for later
    Step done{name, goal, watch.worstMs(), static_cast<double>(wall.elapsed()), app.longest};
    // A step tried again (another doctor) keeps its worst stall and adds its time.
    for (Step& earlier : steps) {
      if (earlier.name != name) continue;
      earlier.wallMs += done.wallMs;
      if (done.worstMs > earlier.worstMs) {
        earlier.worstMs = done.worstMs;
        earlier.longest = done.longest;
      }
      return;
    }
    steps.push_back(std::move(done));
  };
  const auto dashboardShown = [&] {
    auto* d = pageContent<PatientDashboard>(navigator, PageNames::patientDashboard);
    return navigator->topName() == PageNames::patientDashboard && d && d->isShowingRealPass();
  };

  int matches = 0;
  int status = 0;
  std::string chosenDoctor;
  std::size_t appointmentsBefore = 0, appointmentsAfter = 0;
  try {
    step("sign-in to the dashboard", 33, [&] {
      AppLogin* login = window.loginScreen();
      login->emailController()->setText(QStringLiteral("maria.garcia@example.com"));
      login->passwordController()->setText(QStringLiteral("Demo-Patient-1"));
      login->loginButton()->click();
      waitFor(dashboardShown, 30000, "dashboard");
    });
    appointmentsBefore = webContext().patient().appointments.appointments.size();

    step("theme switch (dark)", 33, [&] {
      pageContent<PatientDashboard>(navigator, PageNames::patientDashboard)
          ->chooseTheme(ColorTheme::dark);
      waitFor(dashboardShown, 10000, "dashboard after the theme switch");
    });

    step("appointment history, scrolled to the end", 33, [&] {
      pageContent<PatientDashboard>(navigator, PageNames::patientDashboard)->openAppointmentHistory();
      waitFor([&] {
        auto* h = pageContent<PatientAppointmentsView>(navigator, PageNames::patientAppointments);
        return h && h->isShowingRealPass();
      }, 20000, "history");
      scrollToEnd(navigator->top());
    });

    step("history closed, dashboard", 33, [&] {
      visibleChild<QToolButton>(navigator->top(), QStringLiteral("closeButton"))->click();
      waitFor(dashboardShown, 10000, "dashboard after the history");
    });

    SearchMatches* searchPage = nullptr;
    step("search page opened", 33, [&] {
      launchSearch(navigator->top());
      searchPage = qobject_cast<SearchMatches*>(navigator->top());
      if (!searchPage) throw std::runtime_error("no search page");
      idle(100);
    });

    ProviderSearchWidget* doctors = searchPage->doctorSearch();
    step("doctor search, matches shown", 16, [&] {
      QLineEdit* field = doctors->typeahead()->lineEdit();
      field->setFocus();
      QTest::keyClicks(field, keyword);
      // Return after the suggestions are in, so every run searches the same way.
      waitFor([&] { return doctors->typeahead()->dropDownVisible(); }, 10000, "suggestions");
      QTest::keyClick(field, Qt::Key_Return);
      waitFor([&] { return doctors->searchResponse() && !doctors->loadingData(); }, 20000,
              "search answer");
    });
    matches = doctors->resultsModel()->rowCount();

    step("search results scrolled to the end", 33, [&] { scrollToEnd(doctors); });

    // A doctor whose detail offers scheduling online and whose schedule has an open time
    // for a new patient; the next one in the list when the first has none.
    ProviderScheduling* scheduling = nullptr;
    int nextRow = 0;
    for (int attempt = 0;; ++attempt) {
      if (attempt == 10) throw std::runtime_error("no doctor of the matches could be scheduled");
      step("doctor detail", 33, [&] {
        SearchResultsModel* model = doctors->resultsModel();
        for (int row = nextRow; row < model->rowCount(); ++row) {
          const Doctor* doctor = model->doctorAt(row);
          if (!doctor || !doctor->offerScheduling() || !doctor->openScheduling) continue;
          nextRow = row + 1;
          chosenDoctor = doctor->providerId + " " + doctor->wholeName;
          launchDetail(navigator->top(), *doctor, "Search");
          waitFor([&] {
            auto* d = pageContent<SearchDetailScreen>(navigator, PageNames::searchDetail);
            return d && !d->offstage();
          }, 20000, "detail");
          auto* button = visibleChild<QPushButton>(navigator->top(), QStringLiteral("scheduleButton"));
          if (button && button->text() == QStringLiteral("Click to schedule")) return;
          navigator->pop();
          idle(50);
        }
        throw std::runtime_error("no doctor offers scheduling");
      });

      std::string missing;
      step("scheduling steps to a time", 33, [&] {
        visibleChild<QPushButton>(navigator->top(), QStringLiteral("scheduleButton"))->click();
        waitFor([&] {
          scheduling = navigator->topName() == PageNames::scheduleAppointment
                           ? navigator->top()->findChild<ProviderScheduling*>()
                           : nullptr;
          return scheduling && scheduling->isSettled();
        }, 20000, "scheduling page");
        const auto choose = [&](const char* name, int index) {
          // The step's drop-down appears with the real pass after the last choice.
          QComboBox* box = nullptr;
          try {
            waitFor([&] {
              box = scheduling->isSettled()
                        ? visibleChild<QComboBox>(scheduling, QString::fromLatin1(name))
                        : nullptr;
              return box != nullptr;
            }, 3000, name);
          } catch (const std::runtime_error&) {
            return;  // a single choice, made by the page itself
          }
          box->setCurrentIndex(index);
          emit box->activated(index);
          waitFor([&] { return scheduling->isSettled(); }, 10000, name);
          idle(50);
        };
        // The selections are replaced on every change: read them afresh each time.
        const auto selections = [&]() -> const ScheduleSelections& { return scheduling->selections(); };
        if (!selections().department) choose("departmentDropDown", 0);  // the open locations only
        if (!selections().specialty && selections().department) {
          const auto& specialties = selections().department->specialties;
          int open = 0;
          while (open < static_cast<int>(specialties.size()) && !specialties[open].canOpenSchedule()) ++open;
          choose("specialtyDropDown", open);
        }
        if (!selections().visitType && selections().specialty) {
          const auto types = selections().specialty->newVisitTypes();
          int open = 0;
          while (open < static_cast<int>(types.size()) && !types[open]->canOpenSchedule()) ++open;
          choose("visitTypeDropDown", open);
        }
        if (!selections().visitType) {
          QStringList boxes;
          for (QComboBox* box : scheduling->findChildren<QComboBox*>()) {
            if (box->isVisible()) boxes << box->objectName() + QStringLiteral("(%1)").arg(box->count());
          }
          missing = "no visit type (department " + std::string(selections().department ? "chosen" : "none") +
                    ", specialty " + (selections().specialty ? "chosen" : "none") + ", drop-downs " +
                    boxes.join(QStringLiteral(" ")).toStdString() + ")";
          return;
        }
        // The first time shown for the picked day.
        TapArea* card = nullptr;
        for (TapArea* candidate : scheduling->findChildren<TapArea*>()) {
          if (candidate->isVisible() && candidate->objectName().startsWith(QStringLiteral("timeSlot: "))) {
            card = candidate;
            break;
          }
        }
        if (!card) {
          missing = "no open time";
          return;
        }
        QTest::mouseClick(card, Qt::LeftButton);
        waitFor([&] { return scheduling->isSettled() && selections().timeSlot.has_value(); }, 10000,
                "time chosen");
      });
      if (missing.empty()) break;
      std::fprintf(stderr, "%s for %s; trying the next doctor\n", missing.c_str(), chosenDoctor.c_str());
      while (navigator->pageCount() > 1 && navigator->top() != searchPage) {
        navigator->pop();
        idle(50);
      }
    }

    step("booking, back to the refreshed dashboard", 33, [&] {
      visibleChild<QPushButton>(scheduling, QStringLiteral("scheduleAppointmentButton"))->click();
      ScheduleDialog* dialog = scheduling->dialog();
      if (!dialog) throw std::runtime_error("no booking dialog");
      waitFor([&] { return dialog->saveDone(); }, 20000, "booking saved");
      if (!dialog->result().saved) throw std::runtime_error("the booking was refused");
      dialog->closeButton()->click();
      waitFor(dashboardShown, 20000, "dashboard after the booking");
      waitFor([&] {
        return webContext().patient().appointments.appointments.size() > appointmentsBefore;
      }, 20000, "the new appointment");
    });
    appointmentsAfter = webContext().patient().appointments.appointments.size();
  } catch (const std::exception& e) {
    // The steps done so far are still printed.
    std::fprintf(stderr, "journey stopped: %s (page %s, doctor %s)\n", e.what(),
                 qPrintable(navigator->topName()), chosenDoctor.c_str());
    status = 1;
  }

  double worst = 0, total = 0;
  bool met = true;
  std::printf("journey of the demo patient at %s: %d doctor matches for \"%s\", appointments "
              "%zu -> %zu, window %dx%d, %d watchdog ticks\n\n",
              qPrintable(startAt), matches, qPrintable(keyword), appointmentsBefore,
              appointmentsAfter, width, height, watch.ticks());
  std::printf("| step | longest stall | goal | | step time |\n|---|---:|---:|---|---:|\n");
  for (const Step& s : steps) {
    const bool ok = s.worstMs <= s.goalMs;
    met = met && ok;
    worst = std::max(worst, s.worstMs);
    total += s.wallMs;
    std::printf("| %s | %.1f ms | %.0f ms | %s | %.0f ms |\n", s.name.c_str(), s.worstMs, s.goalMs,
                ok ? "met" : "MISSED", s.wallMs);
  }
  std::printf("| whole run | %.1f ms | 33 ms | %s | %.0f ms |\n", worst, worst <= 33 ? "met" : "MISSED",
              total);
  std::printf("\nall goals %s\n", status != 0 ? "not measured: the journey stopped" : met ? "met" : "not met");
  if (app.tracing) {
    for (const Step& s : steps) {
      std::printf("\n%s: longest events\n", s.name.c_str());
      for (const auto& e : s.longest) std::printf("  %7.1f ms  %s\n", e.ms, qPrintable(e.what));
    }
  }
  window.hide();
  service.stop();
  return status;
}
