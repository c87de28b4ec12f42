/*
 * Flattens a shared, read-only list of appointments into rows: group headings, cards and one
 * closing gap. A row holds only its kind, a placement and an index, so data() builds the texts
 * from the shared list when a view asks. setSharedAppointments rebuilds all rows inside one model
 * reset, and the readers rely on the card indexes it checked there. Nothing is sorted here, so the
 * grouping follows the caller's order.
 */
#include "viewmodels/appointment_history_model.h"

#include <stdexcept>

AppointmentHistoryModel::AppointmentHistoryModel(QObject* parent) : QAbstractListModel(parent) {}

void AppointmentHistoryModel::setAppointments(std::vector<PatientAppointment> appointments) {
  setSharedAppointments(std::make_shared<const std::vector<PatientAppointment>>(std::move(appointments)));
}

void AppointmentHistoryModel::setSharedAppointments(
    std::shared_ptr<const std::vector<PatientAppointment>> appointments,
    std::optional<std::vector<std::size_t>> positions) {
  beginResetModel();
  // A null pointer becomes an empty list, so appointments_ can be dereferenced everywhere without
  // a check.
  std::shared_ptr<const std::vector<PatientAppointment>> list =
      appointments ? std::move(appointments)
                   : std::make_shared<const std::vector<PatientAppointment>>();
  appointments_ = list;
  items_.clear();
  if (positions) {
    // Positions past the end are dropped before the count is taken, so the count matches the cards
    // and the loop can index without a check. A repeated position stays and gives a second card.
    std::erase_if(*positions, [&](std::size_t i) { return i >= list->size(); });
  }
  appointmentCount_ = positions ? positions->size() : list->size();
  // The worst case is a heading for every card plus the gap: 3 appointments need at most 7 rows.
  items_.reserve(2 * appointmentCount_ + 1);
  const DateTime now = DateTime::now();
  bool first = true;
  int previous = 0;
  for (std::size_t n = 0; n < appointmentCount_; ++n) {
    const std::size_t i = positions ? (*positions)[n] : n;
    const PatientAppointment& a = (*list)[i];
    const int when = a.whenSortAt(now);
    // Placements 1, 1, 2 give heading, card, card, heading, card; the order 1, 2, 1 would show the
    // first heading twice. `first` is needed because an opening placement of 0 equals the initial
    // `previous`.
    if (first || when != previous) items_.push_back({ItemKind::heading, when, -1});
    items_.push_back({ItemKind::appointment, when, static_cast<int>(i)});
    first = false;
    previous = when;
  }
  if (appointmentCount_ > 0) items_.push_back({ItemKind::gap, 0, -1});
  endResetModel();
}

const PatientAppointment& AppointmentHistoryModel::appointmentAt(int row) const {
  // A negative row becomes a huge index, so at() throws std::out_of_range, the same type as for a
  // heading or gap row.
  const Item& item = items_.at(static_cast<std::size_t>(row));
  if (item.kind != ItemKind::appointment) throw std::out_of_range("Not an appointment row");
  return appointments_->at(static_cast<std::size_t>(item.appointment));
}

std::size_t AppointmentHistoryModel::appointmentIndexAt(int row) const {
  const Item& item = items_.at(static_cast<std::size_t>(row));
  if (item.kind != ItemKind::appointment) throw std::out_of_range("Not an appointment row");
  return static_cast<std::size_t>(item.appointment);
}

int AppointmentHistoryModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(items_.size());
}

QVariant AppointmentHistoryModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
    return {};
  }
  const Item& item = items_[static_cast<std::size_t>(index.row())];
  switch (role) {
    // Written when asked: a long list would otherwise make a text per row on every build.
    case Qt::DisplayRole:
      switch (item.kind) {
        case ItemKind::heading: return QString::fromStdString(whenDescriptionOf(item.whenSort));
        case ItemKind::appointment:
          return QString::fromStdString(
              whenDescriptionOf(item.whenSort) + " - " +
              (*appointments_)[static_cast<std::size_t>(item.appointment)].appointmentType.value_or(""));
        case ItemKind::gap: return QString();
      }
      return {};
    case KindRole: return static_cast<int>(item.kind);
    // The gap stores 0 as a filler, so it answers with an invalid QVariant to keep that from
    // passing for a real placement.
    case WhenSortRole: return item.kind == ItemKind::gap ? QVariant() : QVariant(item.whenSort);
    case AppointmentIndexRole: return item.appointment;
    case SemanticsLabelRole:
      if (item.kind != ItemKind::appointment) return {};
      return QString::fromStdString(
          (*appointments_)[static_cast<std::size_t>(item.appointment)].semanticsLabelString());
    default: return {};
  }
}

QHash<int, QByteArray> AppointmentHistoryModel::roleNames() const {
  QHash<int, QByteArray> names = QAbstractListModel::roleNames();
  names.insert(KindRole, "kind");
  names.insert(WhenSortRole, "whenSort");
  names.insert(AppointmentIndexRole, "appointmentIndex");
  names.insert(SemanticsLabelRole, "semanticsLabel");
  return names;
}
