#pragma once

// The matches of one search as list rows, in the service's order. Records are read from the
// answer only when a row is first asked for. The accessible name of a row is the card's
// sentence ("Doctor Jane Smith, 1.2 miles away"), given by the screen that draws the cards;
// the accessible description is the card's tap hint.

#include <QAbstractListModel>
#include <functional>
#include <string>

#include "services/search_answer.h"

class SearchResultsModel : public QAbstractListModel {
  Q_OBJECT
 public:
  using DoctorLabel = std::function<std::string(const Doctor&)>;
  using LocationLabel = std::function<std::string(const Location&)>;

  explicit SearchResultsModel(QObject* parent = nullptr);

  // The sentences read for a row; without them the row reads its name.
  // The rows' spoken names, and what is said after them (before the tap hint).
  void setLabels(DoctorLabel doctorLabel, LocationLabel locationLabel,
                 DoctorLabel doctorDetails = {}, LocationLabel locationDetails = {});

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  // Shows the matches of `answer`; none empties the list.
  void setAnswer(SearchAnswerPtr answer);
  const SearchAnswerPtr& answer() const { return answer_; }

  // The record of a row, or nullptr when the row is of the other kind, out of range, or
  // its record can't be read.
  const Doctor* doctorAt(int row) const;
  const Location* locationAt(int row) const;

 private:
  SearchAnswerPtr answer_;
  DoctorLabel doctorLabel_;
  LocationLabel locationLabel_;
  DoctorLabel doctorDetails_;
  LocationLabel locationDetails_;
};
