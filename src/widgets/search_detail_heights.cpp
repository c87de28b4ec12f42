/*
 * Reads the laid-out heights of named widgets and leaves in the base class fields what remains for
 * the scrolling details, so layout must be done before it runs.
 */
#include "widgets/search_detail_heights.h"

#include <sstream>

#include "models/location.h"
#include "utilities/app_log.h"

namespace {
std::string number(double value) {
  std::ostringstream out;
  out << value;
  return out.str();
}
}  // namespace

void SearchDetailHeightsCalculator::calculateBodyHeight(
    const Doctor* /*doctor*/, const Location* location, bool /*offstage*/,
    const DetailVisibilityToggles& toggles) {
  try {
    safeAreaHeight = height("safeArea");
    appBarHeight = height("appBar");
    bodyWithPaddingHeight = height("body.padding");
    bodyHeight = height("body");
    const double nameHeading = toggles.showNameHeading ? height("nameHeading") : 0;
    const double headingInfo = toggles.showHeadingInfoRow ? height("body.headingInfo") : 0;
    double fixed = nameHeading + headingInfo;
    // The chips need a location that has them as well as the switch; otherwise they take nothing
    // from the body.
    if (location && location->hasChips() && toggles.showLocationChips) {
      fixed += height("body.location.chips");
    }
    fixedHeadingHeight = fixed;
    const double bodyPadding = bodyWithPaddingHeight - bodyHeight;
    // With body.padding at 620, body at 600 and 80 of fixed rows, the padding is 20 and 500 is
    // left.
    bodyDetailHeight = bodyHeight - fixedHeadingHeight - bodyPadding;
    if (location) {
      clog.debug("calculateBodyHeight for  location - body: " + number(bodyHeight) +
                 "  nameHeading: " + number(nameHeading) + ", avatarRow: " + number(headingInfo) +
                 ", bodyDetail: " + number(bodyDetailHeight) + ", bodyPadding: " +
                 (bottomPadding ? number(*bottomPadding) : std::string("null")) +
                 ", providers: " + number(height("body.location.providers")));
    }
  } catch (const std::exception& e) {
    clog.exceptionError(std::string("Error calculating body height: ") + e.what(), e);
    // Passed on after logging, so a caller does not take half-updated fields for a finished
    // result.
    throw;
  }
}
