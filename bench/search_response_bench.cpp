// Reading a doctor search answer of 5,000 matches: the JSON parse alone, then building the
// records from the parsed body. Building the records should cost no more than the parse.
//
//   cmake --build <build> --target search_response_bench
//   <build>/bench/search_response_bench --benchmark_min_time=2

#include <benchmark/benchmark.h>

#include <string>

#include "models/search_response.h"

namespace {

constexpr int kMatches = 5000;

Json doctor(int i) {
  static const char* kSpecialties[] = {"Cardiology", "Family Medicine", "Internal Medicine",
                                       "Pediatrics", "Dermatology", "Neurology"};
  static const char* kLanguages[] = {"Spanish", "English", "Korean", "Tagalog", "arabic"};
  Json d = Json::object();
  d["npi"] = std::to_string(1900000000 + i);
  d["distance"] = 0.5 + (i % 400) * 0.25;
  d["urls"] = {{"website_url", nullptr},
               {"photo_profile_url", i % 3 ? Json("http://127.0.0.1/images/d.svg") : Json()},
               {"video_profile_url", nullptr},
               {"page_url", "https://www.example.org/doctors/" + std::to_string(i)}};
  d["rating"] = {{"average", 3.0 + (i % 20) / 10.0}, {"count", 10 + i % 500}};
  d["languages"] = Json::array();
  for (int k = 0; k <= i % 4; ++k) d["languages"].push_back(kLanguages[(i + k) % 5]);
  d["insurances"] = Json::array();
  for (int k = 0; k < 12; ++k) d["insurances"].push_back("Health Plan " + std::to_string((i + k * 7) % 40));
  d["specialties"] = Json::array();
  for (int k = 0; k <= i % 3; ++k) d["specialties"].push_back(kSpecialties[(i + k) % 6]);
  d["provider_id"] = std::to_string(10000 + i);
  d["epic_provider_id"] = std::to_string(3000000 + i);
  d["name"] = "Doctor Number " + std::to_string(i) + ", MD";
  d["address"] = {{"location_name", "Specialty Care - Downtown"},
                  {"address", "3288 Woodruff Ave, Suite 506, Long Beach, CA 90802"},
                  {"address_line1", "3288 Woodruff Ave"},
                  {"address_line2", "Suite 506"},
                  {"city", "Long Beach"},
                  {"state_code", "CA"},
                  {"zip_code", "90802"},
                  {"location_directions", "https://maps.example.org/?d=33.77,-118.19"},
                  {"location_id", std::to_string(50000 + i % 60)},
                  {"total_location_count", 1 + i % 3}};
  d["on_my_careteam"] = i % 50 == 0 ? 1 : 0;
  if (i % 4 != 0) {
    d["calculated_soonest"] = {{"soonest_new_patient", "2026-12-15T16:00:00Z"}};
  }
  d["contact_info"] = {{"phone_number", "714.555.0175"},
                       {"phone_number_alt", "714-555-0178"},
                       {"phone_number_alt_type", "Fax"},
                       {"provider_phone_number", nullptr},
                       {"fax_number", "562.555.0126"},
                       {"email_address", "doctor" + std::to_string(i) + "@example.org"}};
  d["accept_new_patients"] = i % 2 == 0;
  d["open_scheduling"] = i % 3 == 0;
  d["video_visits"] = i % 5 == 0;
  d["is_pcp"] = i % 2 == 1;
  d["is_specialist"] = i % 2 == 0;
  d["uses_health_systems_emr"] = i % 7 != 0;
  return d;
}

const std::string& body() {
  static const std::string text = [] {
    Json b = Json::object();
    b["matches"] = Json::array();
    for (int i = 0; i < kMatches; ++i) b["matches"].push_back(doctor(i));
    b["criteria"] = {{"sort_by_code", "APP"}, {"sort_description", "Soonest Appointment"},
                     {"max_radius_miles", 25}};
    b["filter_counts"] = Json::parse(R"([
      {"clientProperty": "languages", "description": "Languages", "filterType": "pickMultiple",
       "criteriaProperty": "language", "options": {"English": 4000, "Spanish": 2000, "Korean": 900}},
      {"clientProperty": "gender", "description": "Gender", "filterType": "pickOne",
       "options": {"All": 5000, "Female": 2400, "Male": 2600}, "valueMap": {"F": "Female", "M": "Male"}}
    ])");
    b["total_matches"] = kMatches;
    b["search_type"] = "doctors";
    b["duration"] = "41.2 ms";
    return b.dump();
  }();
  return text;
}

void BM_ParseOrderedJson(benchmark::State& state) {
  const std::string& text = body();
  for (auto _ : state) {
    Json parsed = Json::parse(text);
    benchmark::DoNotOptimize(parsed);
    state.PauseTiming();
    parsed = Json();  // freeing is not part of the parse
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseOrderedJson)->Unit(benchmark::kMillisecond);

// What the search service does after the parse: the body moves into the response.
void BM_SearchResponseFromJson(benchmark::State& state) {
  const Json parsed = Json::parse(body());
  const std::optional<std::string> keyword = std::string("medicine");
  for (auto _ : state) {
    state.PauseTiming();
    Json copy = parsed;
    state.ResumeTiming();
    SearchResponse response =
        SearchResponse::fromJson(keyword, SearchResponseType::doctors, std::move(copy));
    benchmark::DoNotOptimize(response);
    state.PauseTiming();
    response = SearchResponse();
    state.ResumeTiming();
  }
  state.counters["matches"] = kMatches;
}
BENCHMARK(BM_SearchResponseFromJson)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
