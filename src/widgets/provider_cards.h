#pragma once

// The four cards of provider-directory records. Tapping a card logs the selection and emits
// `activated` with the record and the label its detail page offers to return to; the screen
// decides what opens.

#include <QWidget>
#include <string>

#include "models/doctor.h"
#include "models/location.h"

class QLabel;
class TapArea;

// "12.3 mi", or empty at exactly 0.
std::string distanceText(double miles);
// A doctor's soonest new-patient time in the language shown ("Tuesday 3/5 9:30 AM").
QString soonestAvailableText(const Doctor& doctor);
// A return label ("Home", "Matches", ...) in the language shown.
QString returnLabelText(const std::string& originLabel);

// The health system's in-network logo, 20 high at its own proportions (sharp on high-density
// screens).
QLabel* inNetworkLogo();

class DoctorCard : public QWidget {
  Q_OBJECT
 public:
  DoctorCard(Doctor doctor, std::string returnLabel, QWidget* parent = nullptr);

  static std::string semanticsLabelString(const Doctor& doctor);
  static std::string semanticsLabelOffers(const Doctor& doctor);
  // What the card shows besides the name and distance, as sentences a screen reader says
  // after its name: specialty, soonest appointment in words, offers, rating, care team.
  static QString spokenDetails(const Doctor& doctor);
  const Doctor& doctor() const { return doctor_; }
  TapArea* tapArea() const { return tap_; }
  void open();

 signals:
  void activated(const Doctor& record, const std::string& returnLabel);

 private:
  Doctor doctor_;
  std::string returnLabel_;
  TapArea* tap_;
};

class LocationCard : public QWidget {
  Q_OBJECT
 public:
  explicit LocationCard(Location location, QWidget* parent = nullptr);

  static std::string semanticsLabelString(const Location& location);
  static std::string semanticsLabelOffers(const Location& location);
  // Hours, offers, rating and address as sentences (as `DoctorCard::spokenDetails`).
  static QString spokenDetails(const Location& location);
  const Location& location() const { return location_; }
  TapArea* tapArea() const { return tap_; }
  void open();

 signals:
  void activated(const Location& record, const std::string& returnLabel);

 private:
  Location location_;
  TapArea* tap_;
};

// A provider practising at a location (on the location's detail page).
class DoctorAtLocationCard : public QWidget {
  Q_OBJECT
 public:
  DoctorAtLocationCard(LocationProvider provider, std::string locationName,
                       QWidget* parent = nullptr);
  TapArea* tapArea() const { return tap_; }
  void open();

 signals:
  void activated(const LocationProvider& record, const std::string& returnLabel);

 private:
  LocationProvider provider_;
  std::string locationName_;
  TapArea* tap_ = nullptr;
};

// One practice location of a doctor (on the doctor's detail page).
class LocationForDoctorCard : public QWidget {
  Q_OBJECT
 public:
  LocationForDoctorCard(DoctorLocation location, std::string doctorName,
                        QWidget* parent = nullptr);
  static std::string semanticsLabel(const DoctorLocation& location);
  TapArea* tapArea() const { return tap_; }
  void open();

 signals:
  void activated(const DoctorLocation& record, const std::string& returnLabel);

 private:
  DoctorLocation location_;
  std::string doctorName_;
  TapArea* tap_ = nullptr;
};
