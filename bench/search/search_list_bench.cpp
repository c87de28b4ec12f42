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
#include "services/search_answer.h"
#include "viewmodels/search_results_model.h"
#include "widgets/provider_cards.h"
#include "../synthetic_doctor.h"

namespace {

constexpr int kMatches = 1000;


std::string answerBytes() {
  Json b = Json::object();
  b["matches"] = Json::array();
  for (int i = 0; i < kMatches; ++i) b["matches"].push_back(syntheticDoctor(i));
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
