// Reading a doctor search answer of 5,000 matches: the JSON parse alone, then building the
// records from the parsed body. Building the records should cost no more than the parse.
//
//   cmake --build <build> --target search_response_bench
//   <build>/bench/search_response_bench --benchmark_min_time=2

#include <benchmark/benchmark.h>

#include <string>

#include "models/search_response.h"
#include "synthetic_doctor.h"

namespace {

constexpr int kMatches = 5000;


const std::string& body() {
  static const std::string text = [] {
    Json b = Json::object();
    b["matches"] = Json::array();
    for (int i = 0; i < kMatches; ++i) {
      b["matches"].push_back(syntheticDoctor(i, {.photos = true, .languageMix = true}));
    }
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
