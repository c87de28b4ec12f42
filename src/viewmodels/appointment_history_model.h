#pragma once

// The items of an appointment list as the dashboard and the history show them: a group
// heading whenever the placement in time changes, one card per appointment, and a 30-high
// gap after the last card.

#include <QAbstractListModel>
#include <memory>
#include <optional>
#include <vector>

#include "models/appointment.h"

class AppointmentHistoryModel : public QAbstractListModel {
  Q_OBJECT
 public:
  enum class ItemKind { heading, appointment, gap };
  enum Roles {
    KindRole = Qt::UserRole + 1,  // ItemKind as int
    WhenSortRole,                 // the group's placement (heading and appointment rows)
    AppointmentIndexRole,         // index into appointments() (appointment rows), else -1
    SemanticsLabelRole,           // the card's spoken label (appointment rows)
  };
  static constexpr int gapHeight = 30;

  explicit AppointmentHistoryModel(QObject* parent = nullptr);

  // Replaces the list; placements are taken at this moment.
  void setAppointments(std::vector<PatientAppointment> appointments);
  // The same with a list shared with the caller (nothing copied); with `positions`, only
  // those appointments of it, in that order.
  void setSharedAppointments(std::shared_ptr<const std::vector<PatientAppointment>> appointments,
                       std::optional<std::vector<std::size_t>> positions = std::nullopt);
  // The list the appointment rows point into (with positions given, more than they show).
  const std::vector<PatientAppointment>& appointments() const { return *appointments_; }
  // How many appointment rows there are.
  std::size_t appointmentCount() const { return appointmentCount_; }
  // The same list, shared: a view built from it keeps it while the model moves on.
  std::shared_ptr<const std::vector<PatientAppointment>> sharedAppointments() const {
    return appointments_;
  }
  // The index into appointments() of an appointment row.
  std::size_t appointmentIndexAt(int row) const;
  const PatientAppointment& appointmentAt(int row) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  // DisplayRole: the heading text ("" for the undated group), the card title
  // ("{whenDescription} - {appointmentType}"), empty for the gap.
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QHash<int, QByteArray> roleNames() const override;

  ItemKind kindAt(int row) const { return items_.at(static_cast<std::size_t>(row)).kind; }

 private:
  struct Item {
    ItemKind kind;
    int whenSort = 0;
    int appointment = -1;
  };
  std::shared_ptr<const std::vector<PatientAppointment>> appointments_ =
      std::make_shared<const std::vector<PatientAppointment>>();
  std::vector<Item> items_;
  std::size_t appointmentCount_ = 0;
};
