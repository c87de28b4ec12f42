#pragma once

// The detail screen's calculator: the height left for the scrolling body of sections below
// the fixed name heading and heading information rows, inside the padded body area.

#include "widgets/section_measurement.h"

class Doctor;
class Location;

// Switches of the detail screen, fixed at construction. A show switch gates its part
// together with the part's data; a draw switch turns on its container's debug border.
struct DetailVisibilityToggles {
  bool showNameHeading = true;
  bool showHeadingInfoRow = true;
  bool showHeadingAddress = true;
  bool showHeadingContactInfo = true;
  bool showHeadingInfoBioLink = true;
  bool showDoctorScheduling = true;
  bool showDoctorSpecialties = true;
  bool showDoctorLocations = true;
  bool showDoctorInsurances = true;
  bool showAgesTreated = true;
  bool showDoctorEducation = true;
  bool showLocationChips = true;
  bool showLocationHours = true;
  bool showLocationServices = true;
  bool showLocationProviders = true;
  bool drawHeadingWrapperBorder = false;
  bool drawHeadingAddressBorder = false;
  bool drawHeadingContactInfoBorder = false;
  bool drawHeadingBioBorder = false;
  bool drawBodyWrapperBorder = false;
  bool drawDoctorLocationsBorder = false;
  bool drawLocationProvidersBorder = false;
  bool drawBodyRemainderBorder = false;
};

class SearchDetailHeightsCalculator : public BodyHeightsCalculatorBase {
 public:
  // One of `doctor` and `location` is set. Sets the body heights; bottomPadding stays unset.
  void calculateBodyHeight(const Doctor* doctor, const Location* location, bool offstage,
                           const DetailVisibilityToggles& visibilityToggles);
};
