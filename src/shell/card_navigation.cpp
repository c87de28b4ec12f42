/*
 * Connects a card's activated signal to launchDetail, with the card itself as the place in the
 * widget tree from which the router starts.
 */
#include "shell/card_navigation.h"

#include "shell/router.h"

namespace {

// Record can't be deduced from the argument, so callers name it; it selects the launchDetail
// overload.
template <typename Card, typename Record>
void connectCard(Card* card) {
  QObject::connect(card, &Card::activated, card,
                   [card](const Record& record, const std::string& returnLabel) {
                     launchDetail(card, record, returnLabel);
                   });
}

}  // namespace

void openDetailOnActivation(DoctorCard* card) { connectCard<DoctorCard, Doctor>(card); }
void openDetailOnActivation(LocationCard* card) { connectCard<LocationCard, Location>(card); }
void openDetailOnActivation(DoctorAtLocationCard* card) {
  connectCard<DoctorAtLocationCard, LocationProvider>(card);
}
void openDetailOnActivation(LocationForDoctorCard* card) {
  connectCard<LocationForDoctorCard, DoctorLocation>(card);
}
