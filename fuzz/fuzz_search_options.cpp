// Search options, and the query URLs built from them: reading either succeeds or raises
// a format error; defaults and URLs either work or raise their own errors.

#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "models/search_options.h"
#include "models/search_parameters.h"

namespace {

template <typename Parameters>
void buildUrl(const SearchOptionsForType& options) {
  Parameters parameters;
  try {
    parameters.initDefaults(options);
  } catch (const SearchOptionsError&) {
    // No default sort or distance option.
  }
  parameters.set("keyword", "heart & lung");
  parameters.set("specialties", Json::array({"Cardiology", "Family Medicine"}));
  parameters.set("myProviders", Json::array({"1"}));
  (void)parameters.hasData();
  (void)parameters.toString();
  try {
    (void)parameters.queryURL("http://127.0.0.1", "/api/v1/provider-search/doctors",
                              options.filterMapping);
  } catch (const SearchParametersError&) {
    // A data type or value the URL can't carry.
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_support::quietLog();
  auto json = fuzz_support::decode(data, size);
  if (!json) return 0;
  try {
    SearchOptionsForType options = SearchOptionsForType::fromJson(*json);
    (void)options.toJson().dump();
    (void)options.fieldDescription();
    for (const auto& [name, map] : options.filterMapping) {
      (void)map.fromMappedValue("Male");
      (void)map.fromMappedValue(Json::array({1, "x"}));
    }
    buildUrl<SearchDoctorsParameters>(options);
    buildUrl<SearchLocationsParameters>(options);
  } catch (const JsonFormatError&) {
    // Rejected by a reader.
  }
  return 0;
}
