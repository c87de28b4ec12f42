// Search answers of both kinds: the reader either builds the records or raises a format
// error; every derived value and writer of what it built must work.

#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "models/search_response.h"

namespace {

void exercise(SearchResponse& response) {
  (void)response.sortOrder();
  (void)response.sortOrderCode();
  (void)response.maxRadiusMiles();
  for (auto& filter : response.filters) {
    (void)filter.shouldDisplay();
    (void)filter.trueCount();
    filter.sortOptions({"English", "true"});
    (void)filter.toJson().dump();
  }
  const Doctor* previous = nullptr;
  for (const Doctor& doctor : response.doctorMatches()) {
    (void)doctor.toJson().dump();
    (void)doctor.toString();
    (void)doctor.soonestPST();
    (void)doctor.specialtiesString();
    (void)doctor.hasChips();
    if (doctor.address) (void)doctor.address->toStringMultiline(true);
    if (previous) (void)doctor.nameCompareTo(*previous);
    previous = &doctor;
  }
  for (const Location& location : response.locationMatches()) {
    (void)location.toJson().dump();
    (void)location.locationNameWrapped();
    (void)location.hasChips();
    (void)location.address.toString();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_support::quietLog();
  auto json = fuzz_support::decode(data, size);
  if (!json) return 0;
  for (auto type : {SearchResponseType::doctors, SearchResponseType::locations}) {
    try {
      SearchResponse response = SearchResponse::fromJson(std::string("med"), type, *json);
      exercise(response);
    } catch (const JsonFormatError&) {
      // A rejected body is the expected outcome for most inputs.
    }
  }
  return 0;
}
