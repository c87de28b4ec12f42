// From the bytes of a 1,000-match doctor answer to the first painted frame of the result
// list (read the answer, hand it to the list model, lay out and paint the visible cards),
// against a plain ordered_json parse of the same bytes, measured in the same run. Goal: the
// list at most 1.5 times the parse.
//
//   cmake --build <release build> --target search_list_bench
//   QT_QPA_PLATFORM=offscreen <release build>/bench/search/search_list_bench [rounds]

#include <QApplication>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <qcoro/qcorotask.h>

#include "screens/search/search_results_view.h"
#include "services/default_profile_images.h"
#include "utilities/json_access.h"
#include "viewmodels/search_answer.h"
#include "viewmodels/search_results_model.h"
#include "widgets/provider_cards.h"

namespace {

constexpr int kMatches = 1000;

Json doctor(int i) {
  static const char* kSpecialties[] = {"Cardiology", "Family Medicine", "Internal Medicine",
                                       "Pediatrics", "Dermatology", "Neurology"};
  Json d = Json::object();
  d["npi"] = std::to_string(1900000000 + i);
  d["distance"] = 0.5 + (i % 400) * 0.25;
  d["urls"] = {{"website_url", nullptr}, {"photo_profile_url", nullptr},
               {"video_profile_url", nullptr},
               {"page_url", "https://www.example.org/doctors/" + std::to_string(i)}};
  d["rating"] = {{"average", 3.0 + (i % 20) / 10.0}, {"count", 10 + i % 500}};
  d["languages"] = Json::array({"English", "Spanish"});
  d["insurances"] = Json::array();
  for (int k = 0; k < 12; ++k) d["insurances"].push_back("Health Plan " + std::to_string((i + k * 7) % 40));
  d["specialties"] = Json::array();
  for (int k = 0; k <= i % 3; ++k) d["specialties"].push_back(kSpecialties[(i + k) % 6]);
  d["provider_id"] = std::to_string(10000 + i);
  d["epic_provider_id"] = std::to_string(3000000 + i);
  d["name"] = "Doctor Number " + std::to_string(i) + ", MD";
  d["address"] = {{"location_name", "Specialty Care - Downtown"},
                  {"address", "3288 Woodruff Ave, Suite 506, Long Beach, CA 90802"},
                  {"address_line1", "3288 Woodruff Ave"}, {"address_line2", "Suite 506"},
                  {"city", "Long Beach"}, {"state_code", "CA"}, {"zip_code", "90802"},
                  {"location_directions", "https://maps.example.org/?d=33.77,-118.19"},
                  {"location_id", std::to_string(50000 + i % 60)},
                  {"total_location_count", 1 + i % 3}};
  d["on_my_careteam"] = i % 50 == 0 ? 1 : 0;
  if (i % 4 != 0) d["calculated_soonest"] = {{"soonest_new_patient", "2026-12-15T16:00:00Z"}};
  d["contact_info"] = {{"phone_number", "714.555.0175"}, {"phone_number_alt", "714-555-0178"},
                       {"phone_number_alt_type", "Fax"}, {"provider_phone_number", nullptr},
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

std::string answerBytes() {
  Json b = Json::object();
  b["matches"] = Json::array();
  for (int i = 0; i < kMatches; ++i) b["matches"].push_back(doctor(i));
  b["criteria"] = {{"sort_by_code", "APP"}, {"sort_description", "Soonest Appointment"},
                   {"max_radius_miles", 25}};
  b["filter_counts"] = Json::parse(R"([
    {"clientProperty": "languages", "description": "Languages", "filterType": "pickMultiple",
     "criteriaProperty": "language", "options": {"English": 1000, "Spanish": 1000}},
    {"clientProperty": "gender", "description": "Gender", "filterType": "pickOne",
     "options": {"All": 1000, "Female": 480, "Male": 520}}])");
  b["total_matches"] = kMatches;
  b["search_type"] = "doctors";
  b["duration"] = "12ms";
  return b.dump();
}

using Clock = std::chrono::steady_clock;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 15;
  const std::string bytes = answerBytes();
  // As at start-up: the default pictures the cards show.
  QCoro::waitFor(defaultProfileImages().loadDefaultProfileImages());

  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  SearchResultsModel model;
  model.setLabels([](const Doctor& d) { return DoctorCard::semanticsLabelString(d); }, {});
  auto* view = new SearchResultsView(&model);
  layout->addWidget(view);
  window.resize(500, 800);
  window.show();
  app.processEvents();

  std::vector<double> parse, list;
  std::size_t sink = 0;
  for (int round = 0; round < rounds + 2; ++round) {
    model.setAnswer(nullptr);
    view->viewport()->repaint();
    app.processEvents();

    const auto p0 = Clock::now();
    Json parsed = Json::parse(bytes);
    const auto p1 = Clock::now();
    sink += parsed.size();

    const auto l0 = Clock::now();
    auto answer = SearchAnswer::read(std::nullopt, SearchResponseType::doctors, Json::parse(bytes));
    model.setAnswer(answer);
    view->viewport()->repaint();  // lays out the first rows and paints them
    const auto l1 = Clock::now();
    sink += static_cast<std::size_t>(view->cardDelegate()->keptCards());
    if (round >= 2) {  // two warm-up rounds
      parse.push_back(ms(p1 - p0));
      list.push_back(ms(l1 - l0));
    }
  }
  const double p = median(parse);
  const double l = median(list);
  std::printf("matches %d, bytes %zu, rounds %d\n", kMatches, bytes.size(), rounds);
  std::printf("ordered_json parse          median %8.2f ms\n", p);
  std::printf("bytes to first list frame   median %8.2f ms\n", l);
  std::printf("ratio %.2f (goal <= 1.50)  [%zu]\n", l / p, sink);
  return 0;
}
