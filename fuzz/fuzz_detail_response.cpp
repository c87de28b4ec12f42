// Detail answers: a doctor, a location or neither, or a format error; every derived value
// and writer of what was built must work.

#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "models/search_detail_response.h"
#include "models/search_options.h"

// Results are discarded: a run fails only by a crash, a sanitizer report or an exception other
// than JsonFormatError, which escapes to the fuzzer.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_support::quietLog();
  auto json = fuzz_support::decode(data, size);
  if (!json) return 0;
  // Built once, on the first input that decodes, and outside the try, so a format error in this
  // fixed text is not mistaken for rejected input.
  static const SearchOptionsForType options = SearchOptionsForType::fromJson(Json::parse(R"({
    "sort_by_code": [], "output_mode": [], "max_radius_miles": [],
    "fieldMappings": {"seesAdults": {"description": "Adults"}, "seesChildren": {}}})"));
  try {
    SearchDetailServiceParameters parameters(-118.18131, 33.78091, "1234", true);
    SearchDetailServiceResponse response = SearchDetailServiceResponse::fromJson(*json, parameters);
    if (response.doctor) {
      const Doctor& d = *response.doctor;
      (void)d.toJson().dump();
      (void)d.toString();
      (void)d.soonestPST();
      (void)d.agesTreated(options);
      (void)d.offerScheduling();
      for (const auto& location : d.locations) {
        (void)location.toString();
        (void)location.hasLocationNameAndAddress();
        // Looks up an id the same doctor carries; the check keeps an absent id from being
        // dereferenced.
        if (location.locationId) (void)d.findLocation(*location.locationId);
      }
      for (const auto& education : d.education) (void)education.icon();
      // Comparing a name with itself exercises the equal case.
      if (d.name) (void)d.name->compareTo(*d.name);
    }
    // Tested separately from the doctor, so a response holding both has both exercised.
    if (response.location) {
      const Location& l = *response.location;
      (void)l.toJson().dump();
      (void)l.locationNameWrapped();
      (void)l.hasChips();
      for (const auto& provider : l.providers) (void)provider.toString();
      for (const auto& hours : l.providerLocationHours) {
        (void)hours.serviceType();
        (void)hours.openStateColor();
      }
    }
  } catch (const JsonFormatError&) {
    // Rejected by a reader.
  }
  // Rejected input also returns 0, which leaves libFuzzer free to keep it in the corpus.
  return 0;
}
