/*
 * Presents the matches of one search answer as Qt list rows, all doctors or all locations
 * depending on the answer's type. setAnswer swaps the shared answer inside a model reset, and the
 * row count and records are then read from it on demand. data() asks doctorAt first and locationAt
 * second; the one of the wrong kind yields nullptr, so one path serves both kinds.
 */
#include <QCoreApplication>
#include "viewmodels/search_results_model.h"

#include "utilities/app_log.h"

SearchResultsModel::SearchResultsModel(QObject* parent) : QAbstractListModel(parent) {}

void SearchResultsModel::setLabels(DoctorLabel doctorLabel, LocationLabel locationLabel,
                                   DoctorLabel doctorDetails, LocationLabel locationDetails) {
  doctorLabel_ = std::move(doctorLabel);
  locationLabel_ = std::move(locationLabel);
  doctorDetails_ = std::move(doctorDetails);
  locationDetails_ = std::move(locationDetails);
  // Only the spoken texts depend on these functions, so just the accessible roles are reported as
  // changed. An empty list is skipped because index(-1) would be invalid.
  if (rowCount() > 0) {
    emit dataChanged(index(0), index(rowCount() - 1),
                     {Qt::AccessibleTextRole, Qt::AccessibleDescriptionRole});
  }
}

int SearchResultsModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid() || !answer_) return 0;
  return static_cast<int>(answer_->matchCount());
}

void SearchResultsModel::setAnswer(SearchAnswerPtr answer) {
  // rowCount() follows answer_, so the swap must sit between the two reset calls; otherwise views
  // would keep indexes into the old rows.
  beginResetModel();
  answer_ = std::move(answer);
  endResetModel();
}

const Doctor* SearchResultsModel::doctorAt(int row) const {
  if (!answer_ || answer_->type() != SearchResponseType::doctors || row < 0 ||
      row >= rowCount()) {
    return nullptr;
  }
  // Reading a record can throw. The exception ends here, so one bad record gives an empty row and
  // a log entry instead of unwinding through the view that asked.
  try {
    return &answer_->doctor(static_cast<std::size_t>(row));
  } catch (const std::exception& e) {
    clog.error("Unreadable doctor match " + std::to_string(row) + ": " + e.what());
    return nullptr;
  }
}

const Location* SearchResultsModel::locationAt(int row) const {
  if (!answer_ || answer_->type() != SearchResponseType::locations || row < 0 ||
      row >= rowCount()) {
    return nullptr;
  }
  try {
    return &answer_->location(static_cast<std::size_t>(row));
  } catch (const std::exception& e) {
    clog.error("Unreadable location match " + std::to_string(row) + ": " + e.what());
    return nullptr;
  }
}

namespace {
// The list opens a card's directions on Ctrl+Enter (a click on the address does it too).
QString directionsHint() {
  return QCoreApplication::translate("SearchResultsModel", " Press Control+Enter for directions to the address.");
}

QString details(const std::string& text) {
  return text.empty() ? QString() : QString::fromStdString(text) + QLatin1Char(' ');
}
}  // namespace

QVariant SearchResultsModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
    return {};
  }
  // Other roles leave before a record is touched, so a view asking for fonts or sizes does not
  // cause one to be read.
  if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole &&
      role != Qt::AccessibleDescriptionRole) {
    return {};
  }
  if (const Doctor* d = doctorAt(index.row())) {
    const QString name = QString::fromStdString(d->wholeName);
    if (role == Qt::DisplayRole) return name;
    if (role == Qt::AccessibleDescriptionRole) {
      // The parts bring their own blanks: details() adds one after its text only when there is
      // text, and the directions hint starts with one. "Cardiology" for Jane Smith gives
      // "Cardiology Tap to view details for Jane Smith. Press Control+Enter ...".
      return details(doctorDetails_ ? doctorDetails_(*d) : std::string()) +
             QCoreApplication::translate("SearchResultsModel", "Tap to view details for %1.").arg(name) +
             directionsHint();
    }
    return doctorLabel_ ? QString::fromStdString(doctorLabel_(*d)) : name;
  }
  if (const Location* l = locationAt(index.row())) {
    const QString name = QString::fromStdString(l->name);
    if (role == Qt::DisplayRole) return name;
    if (role == Qt::AccessibleDescriptionRole) {
      return details(locationDetails_ ? locationDetails_(*l) : std::string()) +
             QCoreApplication::translate("SearchResultsModel", "Tap to view details for %1").arg(name) +
             directionsHint();
    }
    return locationLabel_ ? QString::fromStdString(locationLabel_(*l)) : name;
  }
  return {};
}
