#pragma once

// What components may ask of the page stack that shows them, without knowing the shell:
// where their page sits, popping it, and pushing a page above it. The shell's page stack
// implements it.

#include <QString>

class QWidget;

class PageHost {
 public:
  virtual ~PageHost() = default;

  // The nearest page host above `widget`, or else the main window's.
  static PageHost* of(const QWidget* widget);
  static PageHost* root();
  static void setRoot(PageHost* host);

  // Index of the page that contains `widget`, -1 when it is in none.
  virtual int pageIndexOf(const QWidget* widget) const = 0;
  virtual int pageCount() const = 0;
  // Takes ownership of `page` and shows it on top.
  virtual void pushPage(QWidget* page, const QString& name) = 0;
  // Pops the page holding `widget` when it is the top page; false otherwise.
  virtual bool popPageOf(const QWidget* widget) = 0;
};

// Names of the pages of the stack.
namespace PageNames {
inline const QString patientDashboard = QStringLiteral("PatientDashboard");
inline const QString searchDetail = QStringLiteral("SearchDetail");
inline const QString scheduleAppointment = QStringLiteral("ScheduleAppointment");
inline const QString patientAppointments = QStringLiteral("PatientAppointments");
inline const QString jsonViewer = QStringLiteral("JSONViewer");
}  // namespace PageNames
