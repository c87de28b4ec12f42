// The appointment history of a patient with many appointments (10,000 by default): from the
// page's creation to its first cards on screen, the longest stall of the event loop while it
// opens and while it is scrolled (200 pages down, then jumps to the middle and the end), and
// the resident memory it adds, beside the size of the same appointments as JSON.
// With "dashboard", the same for the dashboard of a patient whose appointments are all past
// (so the dashboard shows every one): from the dashboard's creation, its cards built ahead as
// after a sign-in, to its first cards on screen; then the end of a booking (one appointment
// more, the patient handed over) to the redrawn dashboard.
//
//   cmake --build <release build> --target history_bench
//   QT_QPA_PLATFORM=offscreen <release build>/bench/history/history_bench [appointments] [dashboard]

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include <qcoro/qcorotask.h>

#include "models/patient.h"
#include "screens/appointments/appointment_history_list.h"
#include "screens/appointments/patient_appointments_view.h"
#include "screens/dashboard/patient_dashboard.h"
#include "services/default_profile_images.h"
#include "services/web_context.h"
#include "shell/navigator.h"
#include "widgets/page_host.h"

namespace {

long residentKb() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
  }
  return 0;
}

// The longest gap between ticks of a 5 ms timer: how long the event loop was held.
class StallMeter {
 public:
  StallMeter() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      worst_ = std::max(worst_, clock_.restart());
    });
    timer_.start(5);
    clock_.start();
  }
  qint64 takeWorst() {
    const qint64 worst = worst_;
    worst_ = 0;
    return worst;
  }

 private:
  QTimer timer_;
  QElapsedTimer clock_;
  qint64 worst_ = 0;
};

void runUntil(const std::function<bool()>& done, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < timeoutMs) QApplication::processEvents(QEventLoop::AllEvents, 5);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;
  const bool dashboard = argc > 2 && std::string(argv[2]) == "dashboard";
  QCoro::waitFor(defaultProfileImages().loadDefaultProfileImages());

  auto patient = std::make_shared<Patient>();
  patient->patientId = "bench";
  patient->userName = "bench";
  patient->name = PatientName{};
  patient->name->wholeName = "Bench Patient";
  PatientAppointments many;
  // The dashboard's patient: every appointment more than a week past.
  const DateTime start = dashboard ? DateTime::now().addDays(-10).addHours(-9LL * count)
                                   : DateTime::now().addDays(-3 * 365);
  for (int i = 0; i < count; ++i) {
    PatientAppointment a;
    a.appointmentId = "a" + std::to_string(i);
    a.providerId = std::to_string(1000 + i % 57);
    a.epicProviderId = "E" + *a.providerId;
    a.providerName = "Doctor Number " + std::to_string(i % 57) + ", MD";
    a.appointmentDateTime = start.addHours(9LL * i);
    a.epicDepartmentId = "D" + std::to_string(i % 12);
    a.departmentAddress1 = std::to_string(100 + i % 900) + " Atlantic Ave";
    a.departmentCity = "Long Beach";
    a.departmentState = "CA";
    a.departmentZip = "90806";
    a.locationId = "L" + std::to_string(i % 12);
    a.specialtyName = "Cardiology";
    a.appointmentType = "Office Visit";
    a.appointmentReason = "Follow-up";
    a.appointmentStatus = "Scheduled";
    many.appointments.push_back(std::move(a));
  }
  many.sort();
  const std::size_t jsonBytes = many.toJson().dump().size();
  patient->appointments = many;
  webContext().setPatient(patient);
  webContext().packageInfoValue = PackageInfo{"Provider Search", "provider-search", "0", "0"};

  Navigator navigator;
  navigator.resize(1024, 768);
  navigator.show();
  app.processEvents();
  const long before = residentKb();

  StallMeter stalls;
  QElapsedTimer clock;
  clock.start();
  PatientBodyScreen* screen = nullptr;
  qint64 constructed = 0;
  if (dashboard) {
    // As the sign-in does: created, its cards built ahead while hidden, then pushed.
    auto* page = new PatientDashboard(webContext().packageInfo());
    constructed = clock.elapsed();
    QCoro::waitFor(page->buildCardsAhead(navigator.width()));
    screen = page;
    navigator.push(page, PageNames::patientDashboard);
  } else {
    screen = new PatientAppointmentsView(std::move(many));
    constructed = clock.elapsed();
    navigator.push(screen, PageNames::patientAppointments);
  }
  const qint64 pushed = clock.elapsed();
  AppointmentHistoryList* list = nullptr;
  runUntil([&] {
    if (!screen->isShowingRealPass()) return false;
    list = screen->findChild<AppointmentHistoryList*>();
    return list && list->builtCards() > 0;
  }, 120000);
  const qint64 firstCards = clock.elapsed();
  runUntil([] { return false; }, 300);
  const qint64 openStall = stalls.takeWorst();
  const long opened = residentKb();

  if (!list) {
    std::printf("no list of appointments on screen\n");
    return 1;
  }
  QScrollBar* bar = screen->scrollView()->verticalScrollBar();
  int pages = 0;
  clock.restart();
  // A page at a time for 200 pages, then jumps to the middle and the end and a page there.
  while (bar->value() < bar->maximum() && pages < 200) {
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    runUntil([] { return false; }, 16);
    ++pages;
  }
  for (int target : {bar->maximum() / 2, bar->maximum()}) {
    bar->setValue(target);
    runUntil([] { return false; }, 100);
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    runUntil([] { return false; }, 100);
    pages += 2;
  }
  const qint64 scrollMs = clock.elapsed();
  const qint64 scrollStall = stalls.takeWorst();
  const long scrolled = residentKb();
  const int builtCards = list->builtCards();

  // The end of a booking, as the scheduling flow does it: the appointments read again (one
  // more; the answer is read off the UI thread, so its list is made before the clock), the
  // patient handed over, the dashboard redrawn with its cards in view.
  qint64 bookingMs = -1;
  qint64 bookingStall = -1;
  if (auto* page = dashboard ? static_cast<PatientDashboard*>(screen) : nullptr) {
    PatientAppointments booked = webContext().patient().appointments;
    PatientAppointment added = booked.appointments.back();
    added.appointmentId = "booked";
    added.appointmentDateTime = DateTime::now().addDays(-9);
    booked.appointments.push_back(std::move(added));
    booked.sort();
    const int measured = page->measurements();
    runUntil([] { return false; }, 300);
    stalls.takeWorst();
    clock.restart();
    webContext().replaceAppointments(std::move(booked));
    webContext().handOverPatient();
    runUntil([&] {
      if (page->measurements() <= measured || !page->isShowingRealPass()) return false;
      auto* shown = page->findChild<AppointmentHistoryList*>();
      return shown && shown->builtCards() > 0;
    }, 120000);
    bookingMs = clock.elapsed();
    runUntil([] { return false; }, 300);
    bookingStall = stalls.takeWorst();
  }

  std::printf("%s: appointments %d, as JSON %.1f MB\n", dashboard ? "dashboard" : "history",
              count, double(jsonBytes) / 1e6);
  std::printf("page constructed %lld ms, pushed %lld ms\n", static_cast<long long>(constructed),
              static_cast<long long>(pushed));
  std::printf("first cards on screen      %8lld ms\n", static_cast<long long>(firstCards));
  std::printf("longest stall, opening     %8lld ms\n", static_cast<long long>(openStall));
  std::printf("pages scrolled %d in %lld ms, longest stall %lld ms, cards built %d\n", pages,
              static_cast<long long>(scrollMs), static_cast<long long>(scrollStall),
              builtCards);
  std::printf("resident memory: before %ld MB, opened +%ld MB, scrolled +%ld MB\n",
              before / 1024, (opened - before) / 1024, (scrolled - before) / 1024);
  if (bookingMs >= 0) {
    std::printf("booking: redrawn with cards in %lld ms, longest stall %lld ms\n",
                static_cast<long long>(bookingMs), static_cast<long long>(bookingStall));
  }
  return 0;
}
