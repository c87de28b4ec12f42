/*
 * Checks the read-only side of the service over HTTP: search options, doctor and location
 * searches, typeahead, details, schedules and pictures. The fixture tests share one process and
 * the two options answers fetched at its start; they send nothing but GET requests, so they do not
 * depend on each other's order. Searches start from baseProperties, which uses the client's
 * property names, and pass through queryUrl, which translates them with the field mappings the
 * service itself publishes. A wrong mapping therefore shows up as a wrong search result. The seed
 * test stands apart and compares processes of its own.
 */
#include <gtest/gtest.h>

#include <set>

#include "service_process.h"

namespace ps::test {
namespace {

// GoogleTest makes a new fixture object for each test, so what the tests share has to be static.
class DirectoryTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // A fixed seed keeps the sample records repeatable, and tests below ask for particular ids
    // such as 10001.
    service = new ServiceProcess({"--seed", "4242"});
    auto c = service->client();
    // Loaded before the first test because queryUrl cannot build a search without the mappings.
    doctorOptions = body(c.Get("/api/v1/provider-search/doctors/options"));
    locationOptions = body(c.Get("/api/v1/provider-search/locations/options"));
  }
  static void TearDownTestSuite() {
    // The suite owns the process through a plain pointer, so it has to be deleted here for its
    // destructor to run.
    delete service;
    service = nullptr;
  }
  static ServiceProcess* service;
  static Json doctorOptions, locationOptions;
};
ServiceProcess* DirectoryTest::service = nullptr;
Json DirectoryTest::doctorOptions, DirectoryTest::locationOptions;

// Percent-encodes byte by byte, leaving the same characters alone as JavaScript's
// encodeURIComponent. "heart & lung" becomes heart%20%26%20lung, with %20 and not a plus for a
// space, and a two-byte UTF-8 character becomes two escapes.
std::string uriComponent(const std::string& text) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  // Unsigned on purpose: isalnum must not be given a negative value, and with a signed char a byte
  // such as 0xC3 would make the shift below a negative index.
  for (unsigned char c : text) {
    if (std::isalnum(c) || std::string("-_.!~*'()").find(static_cast<char>(c)) != std::string::npos) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      // High half first: '&' is 0x26, which gives the digits 2 and 6.
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

// Builds a query the way the client does: only mapped properties, under their
// criteria names, values translated through the value map and encoded by data type.
std::string queryUrl(const std::string& path, const Json& options, const Json& properties) {
  const Json& mapping = options["fieldMappings"];
  std::string query;
  auto add = [&](const std::string& pair) { query += (query.empty() ? "" : "&") + pair; };
  // The value map is keyed by the name used in the query, with the client's value on the other
  // side, so it is searched backwards: with {"A": "x"}, the value "x" is sent as A. A value
  // without an entry is sent as it is, and one that is not a string as its JSON text.
  auto mapped = [](const Json& field, const Json& value) {
    std::string text = value.is_string() ? value.get<std::string>() : value.dump();
    if (field.contains("valueMap"))
      for (const auto& [name, v] : field["valueMap"].items())
        if (v == value) text = name;
    return text;
  };
  for (const auto& [property, value] : properties.items()) {
    // An unmapped property is dropped without a failure. A misspelt name in a test therefore gives
    // a wider search, not an error.
    if (!mapping.contains(property) || value.is_null()) continue;
    const Json& field = mapping[property];
    // A field without a criteriaProperty is sent under the client's own name.
    std::string name = field.value("criteriaProperty", property);
    std::string type = field["dataType"];
    // A list becomes one pair per element under the same name, so two providers give
    // name=10006&name=10040. An empty list adds nothing.
    if (type == "string[]") {
      for (const auto& v : value) add(name + "=" + uriComponent(mapped(field, v)));
    } else if (type == "string") {
      add(name + "=" + uriComponent(mapped(field, value)));
    } else {
      // Numbers and booleans go out as JSON text, such as -118.18131 or false, without value map
      // or encoding.
      add(name + "=" + value.dump());
    }
  }
  return path + "?" + query;
}

// The high maxRows keeps results from being cut short, which the tests that compare the number of
// matches with a count need. The radius is the part that tests vary most simply, so it is a
// parameter.
Json baseProperties(int radius = 100) {
  return Json{{"longitude", -118.18131}, {"latitude", 33.78091}, {"maxRows", 1000}, {"maxRadiusMiles", radius},
              {"outputMode", "for_app_list"}, {"includeMetadata", false}};
}

TEST_F(DirectoryTest, OptionsPublishSortsRadiiAndAFieldMappingForEveryProperty) {
  for (const Json* options : {&doctorOptions, &locationOptions}) {
    for (const char* list : {"sort_by_code", "output_mode", "max_radius_miles"}) {
      SCOPED_TRACE(list);
      ASSERT_TRUE((*options)[list].is_array());
      int defaults = 0;
      for (const auto& o : (*options)[list]) {
        EXPECT_TRUE(o["short_description"].is_string());
        EXPECT_TRUE(o["long_description"].is_string());
        // An assertion that ends the test, because get<bool> on the next line throws for any other
        // type.
        ASSERT_TRUE(o["default"].is_boolean());
        defaults += o["default"].get<bool>() ? 1 : 0;
      }
      // Exactly one entry per list may be the default; none and two are both failures.
      EXPECT_EQ(defaults, 1);
    }
    for (const auto& o : (*options)["max_radius_miles"]) EXPECT_TRUE(o["code"].is_number_integer());
    for (const auto& [name, field] : (*options)["fieldMappings"].items()) {
      SCOPED_TRACE(name);
      static const std::set<std::string> types = {"float", "int", "string", "string[]", "boolean"};
      static const std::set<std::string> filters = {"pickOne", "pickMultiple", "boolean", "group", "hidden", "alias"};
      // Either key may be absent, but a present one must be known. queryUrl branches on dataType,
      // and an unknown type would land in its branch for unencoded values.
      EXPECT_TRUE(!field.contains("dataType") || types.count(field["dataType"]));
      EXPECT_TRUE(!field.contains("filterType") || filters.count(field["filterType"]));
    }
  }
  const Json& m = doctorOptions["fieldMappings"];
  std::set<std::string> used;
  // A field without a filterType counts as hidden. The expected size is that of the filters set
  // above, so the doctor mapping has to use all six kinds.
  for (const auto& [name, field] : m.items()) used.insert(field.value("filterType", "hidden"));
  EXPECT_EQ(used.size(), 6u);
  for (const char* p : {"scheduling", "insurances", "seesPatients", "education", "seesNewborns", "seesInfantsToddlers",
                        "seesChildren", "seesAdolescents", "seesAdults", "seesGeriatrics"})
    EXPECT_TRUE(m[p]["description"].is_string()) << p;
  // queryUrl reads the dataType of each property it sends, so these names need one before a client
  // can use them.
  for (const char* p : {"longitude", "latitude", "maxRows", "maxRadiusMiles", "sortByCode", "outputMode",
                        "includeMetadata", "keyword", "nameMatch", "locationName", "locationType", "specialties",
                        "services", "ailments", "insurances", "languages", "showOnlyClosestResults", "gender",
                        "affiliations", "isPCP", "isSpecialist", "hasVideoProfile", "usesHealthSystemsEmr",
                        "openScheduling", "acceptNewPatients", "videoVisits", "tytocareVisits", "appointmentTypes",
                        "myProviders"})
    EXPECT_TRUE(m[p]["dataType"].is_string()) << p;
  for (const char* p : {"includeLocations", "includePharmacies", "acceptWalkIns", "onsiteImaging", "onsiteLabDraws",
                        "openNow", "openBefore8", "openAfter5", "openTodayBefore8", "openTodayAfter5", "openWeekends",
                        "holdMyPlace"})
    EXPECT_TRUE(locationOptions["fieldMappings"][p]["dataType"].is_string()) << p;
}

TEST_F(DirectoryTest, DoctorMatchesHaveTheSearchFormAndHonourTheRadius) {
  auto c = service->client();
  // A small radius, so that the wide search at the end has something to exceed.
  Json props = baseProperties(10);
  props["sortByCode"] = "D";
  Json r = body(c.Get(queryUrl("/api/v1/provider-search/doctors", doctorOptions, props)));
  ASSERT_TRUE(r["matches"].is_array());
  ASSERT_FALSE(r["matches"].empty());
  EXPECT_TRUE(r["duration"].is_string());
  EXPECT_EQ(r["search_type"], "doctors");
  // The criteria come back under the query's names, which confirms that the mapped values were
  // understood and not ignored.
  EXPECT_EQ(r["criteria"]["max_radius_miles"], 10);
  EXPECT_EQ(r["criteria"]["sort_by_code"], "D");
  EXPECT_TRUE(r["criteria"]["sort_description"].is_string());
  // Holds the previous match's distance. Starting from zero, each distance must be at least the
  // one before; equal distances are fine.
  double last = 0;
  for (const auto& d : r["matches"]) {
    ASSERT_TRUE(d["provider_id"].is_string());
    EXPECT_TRUE(d["name"].is_string());
    for (const char* flag : {"accept_new_patients", "open_scheduling", "video_visits", "is_pcp", "is_specialist"})
      EXPECT_TRUE(d[flag].is_boolean()) << flag;
    EXPECT_TRUE(d["address"].is_object());
    EXPECT_TRUE(d["urls"].is_object());
    EXPECT_TRUE(d["specialties"].is_array());
    // A number, unlike the flags above, which are booleans.
    EXPECT_TRUE(d["on_my_careteam"].is_number_integer());
    ASSERT_TRUE(d["distance"].is_number());
    EXPECT_LE(d["distance"].get<double>(), 10.0);
    EXPECT_GE(d["distance"].get<double>(), last);
    last = d["distance"];
  }
  // The same search at 100 miles must find more. If the radius were ignored, both lists would have
  // the same length.
  Json wide = body(c.Get(queryUrl("/api/v1/provider-search/doctors", doctorOptions, baseProperties(100))));
  EXPECT_GE(wide["matches"].size(), 300u);
  EXPECT_GT(wide["matches"].size(), r["matches"].size());
}

// Every filter the answer offers narrows the search to exactly the count it announced.
TEST_F(DirectoryTest, EveryOfferedFilterGivesItsAnnouncedCount) {
  auto c = service->client();
  for (const auto& [path, options] : {std::pair{"/api/v1/provider-search/doctors", doctorOptions},
                                     std::pair{"/api/v1/provider-search/locations", locationOptions}}) {
    Json base = baseProperties(100);
    // The location search takes separate switches for ordinary locations and pharmacies. Both are
    // turned on so that the counts cover the two kinds.
    if (std::string(path).find("locations") != std::string::npos) {
      base["includeLocations"] = true;
      base["includePharmacies"] = true;
    }
    // The unfiltered answer is the reference: its counts announce what each filter would leave if
    // it alone were added.
    Json all = body(c.Get(queryUrl(path, options, base)));
    ASSERT_FALSE(all["filter_counts"].empty());
    int checked = 0;
    // Adds a single filter to the base search and compares the number of matches with the
    // announced count. The copy of base keeps filters from piling up from one call to the next.
    auto check = [&](const std::string& property, const Json& value, int expected) {
      SCOPED_TRACE(std::string(path) + " " + property + "=" + value.dump());
      Json props = base;
      props[property] = value;
      Json narrowed = body(c.Get(queryUrl(path, options, props)));
      EXPECT_EQ(narrowed["matches"].size(), static_cast<std::size_t>(expected));
      ++checked;
    };
    for (const auto& f : all["filter_counts"]) {
      ASSERT_TRUE(f["clientProperty"].is_string());
      ASSERT_TRUE(f["description"].is_string());
      ASSERT_TRUE(f["options"].is_object());
      std::string type = f["filterType"];
      // The options object maps each value to its count. One value is tried for each filter of
      // this kind, wrapped in an array because queryUrl walks such properties as lists.
      if (type == "pickMultiple" && !f["options"].empty()) {
        auto it = f["options"].begin();
        check(f["clientProperty"], Json::array({it.key()}), it.value());
      } else if (type == "pickOne") {
        // Here each value except "All" is tried. The name passed on must be a key of the mapping;
        // otherwise queryUrl would drop it and the count would be that of the unfiltered search.
        for (const auto& [value, count] : f["options"].items())
          if (value != "All") check(f["criteriaProperty"], value, count);
      } else if (type == "group") {
        // A group carries no value itself. Its children are yes/no filters, each with its own
        // count stored under "true".
        ASSERT_FALSE(f["groupChildren"].empty());
        for (const auto& child : f["groupChildren"]) {
          EXPECT_EQ(child["filterType"], "boolean");
          EXPECT_TRUE(child["criteriaProperty"].is_string());
          check(child["clientProperty"], true, child["options"]["true"]);
        }
      }
    }
    // Kinds of filter not handled above are passed over, so this floor keeps the test from
    // succeeding after hardly any comparisons.
    EXPECT_GT(checked, 10);
  }
}

TEST_F(DirectoryTest, SortOrdersAreApplied) {
  auto c = service->client();
  struct Case {
    std::string code;
    // Gets two neighbouring matches, earlier one first, and must accept ties. If each neighbouring
    // pair is in order, the whole list is.
    std::function<bool(const Json&, const Json&)> inOrder;
  };
  const std::vector<Case> cases = {
      {"D", [](const Json& a, const Json& b) { return a["distance"] <= b["distance"]; }},
      {"R", [](const Json& a, const Json& b) {
         // Highest rating first, with unrated doctors at the end. 4.8, 4.5, null, null passes;
         // null followed by 4.5 fails.
         return a["rating"]["average"].is_null() ? b["rating"]["average"].is_null()
                                                  : b["rating"]["average"].is_null() || a["rating"]["average"] >= b["rating"]["average"];
       }},
      {"APP", [](const Json& a, const Json& b) {
         // Earliest appointment first. Doctors without one lack the key altogether, so its
         // presence is tested before it is read, and they must come last.
         if (!a.contains("calculated_soonest")) return !b.contains("calculated_soonest");
         return !b.contains("calculated_soonest") ||
                a["calculated_soonest"]["soonest_new_patient"] <= b["calculated_soonest"]["soonest_new_patient"];
       }},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.code);
    Json props = baseProperties(25);
    props["sortByCode"] = k.code;
    Json r = body(c.Get(queryUrl("/api/v1/provider-search/doctors", doctorOptions, props)));
    // Enough matches for the order to mean something; with one or none the loop below would check
    // nothing.
    ASSERT_GT(r["matches"].size(), 20u);
    for (std::size_t i = 1; i < r["matches"].size(); ++i)
      EXPECT_TRUE(k.inOrder(r["matches"][i - 1], r["matches"][i])) << i;
  }
}

TEST_F(DirectoryTest, KeywordNameAndMyProvidersReachTheSearch) {
  auto c = service->client();
  Json props = baseProperties(100);
  props["keyword"] = "cardio";
  // Sends the patient's care team as ids. The search does not narrow to them; it marks those among
  // its matches.
  props["myProviders"] = Json::array({"10006", "10040"});
  Json r = body(c.Get(queryUrl("/api/v1/provider-search/doctors", doctorOptions, props)));
  ASSERT_FALSE(r["matches"].empty());
  for (const auto& d : r["matches"]) {
    bool cardiology = false;
    // One fitting specialty is enough, whatever its position in the list. The lower-case keyword
    // must find the capitalised name.
    for (const auto& s : d["specialties"]) cardiology |= s.get<std::string>().find("Cardiology") != std::string::npos;
    EXPECT_TRUE(cardiology) << d["name"];
    // The conditional operator binds last, so the expected value is 1 for either of the two ids
    // and 0 for any other doctor.
    EXPECT_EQ(d["on_my_careteam"], d["provider_id"] == "10006" || d["provider_id"] == "10040" ? 1 : 0);
  }
  // Taken from a real match, so the name search is known to have at least one doctor to find.
  std::string name = r["matches"][0]["name"];
  Json byName = baseProperties(100);
  byName["nameMatch"] = name;
  Json n = body(c.Get(queryUrl("/api/v1/provider-search/doctors", doctorOptions, byName)));
  ASSERT_FALSE(n["matches"].empty());
  for (const auto& d : n["matches"]) EXPECT_NE(d["name"].get<std::string>().find(name), std::string::npos);
}

TEST_F(DirectoryTest, LocationMatchesHaveTheirFormAndPharmaciesOnlyWhenAsked) {
  auto c = service->client();
  Json props = baseProperties(100);
  props["includeLocations"] = true;
  props["includePharmacies"] = false;
  Json r = body(c.Get(queryUrl("/api/v1/provider-search/locations", locationOptions, props)));
  EXPECT_EQ(r["search_type"], "locations");
  ASSERT_GE(r["matches"].size(), 70u);
  for (const auto& l : r["matches"]) {
    for (const char* key : {"address", "contact_info", "reserve_my_spot", "flags", "open_when"})
      EXPECT_TRUE(l[key].is_object()) << key;
    EXPECT_TRUE(l["location_id"].is_string());
    EXPECT_TRUE(l["name"].is_string());
    EXPECT_TRUE(l["provider_count"].is_number_integer());
    // The list form gives the number of providers and not the providers themselves; those appear
    // in the detail form, as a later test checks.
    EXPECT_FALSE(l.contains("providers"));
    for (const auto& t : l["location_type_names"]) EXPECT_NE(t, "Pharmacy");
  }
  props["includePharmacies"] = true;
  // Asking for pharmacies adds to the other locations instead of replacing them, so the list must
  // grow.
  Json withPharmacies = body(c.Get(queryUrl("/api/v1/provider-search/locations", locationOptions, props)));
  EXPECT_GE(withPharmacies["matches"].size(), 80u);
  EXPECT_GT(withPharmacies["matches"].size(), r["matches"].size());
}

TEST_F(DirectoryTest, MalformedQueriesAreRefusedWithAnError) {
  auto c = service->client();
  // Written by hand with the query's own names. Among them are a word where a number belongs, a
  // latitude beyond 90, zero rows, a repeated keyword, and 1 or yes where true or false is
  // expected.
  for (std::string query : {"longitude=west", "latitude=95", "max_rows=0", "max_rows=ten", "max_radius_miles=-5",
                            "sort_by_code=XYZ", "output_mode=table", "gender=Male", "is_pcp=yes",
                            "keyword=a&keyword=b", "include_metadata=1"}) {
    SCOPED_TRACE(query);
    auto r = c.Get(("/api/v1/provider-search/doctors?" + query).c_str());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 400);
    EXPECT_TRUE(body(r)["error"].is_string());
  }
  EXPECT_EQ(c.Get("/api/v1/provider-search/locations?open_now=maybe")->status, 400);
  // Typeahead cannot do without a keyword, so leaving it out is an error and not an empty answer.
  EXPECT_EQ(c.Get("/api/v1/provider-search/typeahead?max_rows=10")->status, 400);
  auto missing = c.Get("/api/v1/no-such-thing");
  // An unknown path also answers with a JSON error, so a client can read all these refusals in the
  // same way.
  EXPECT_EQ(missing->status, 404);
  EXPECT_TRUE(body(missing)["error"].is_string());
}

TEST_F(DirectoryTest, TypeaheadGroupsSuggestionsByWhatTheyMatch) {
  auto c = service->client();
  // Builds the address directly with the query's names. The keyword is the one part that varies
  // freely, so it is the one that is encoded.
  auto ask = [&](const std::string& keyword, bool doctors, bool locations) {
    return body(c.Get(("/api/v1/provider-search/typeahead?keyword=" + uriComponent(keyword) +
                       "&max_rows=10&include_doctors=" + (doctors ? "true" : "false") +
                       "&include_locations=" + (locations ? "true" : "false") +
                       "&include_metadata=false&use_promise_await_all=true&longitude=-118.18131&latitude=33.78091"
                       "&max_radius_miles=5000").c_str()));
  };
  Json card = ask("card", true, false);
  ASSERT_FALSE(card["typeahead_results"].empty());
  // Maps a suggestion's text to its group; if a text occurs twice, the last one stays.
  std::map<std::string, std::string> groupOf;
  for (const auto& s : card["typeahead_results"]) {
    for (const char* key : {"group_name", "group_display_name", "match_string", "id", "search_field", "search_value", "match_type"})
      EXPECT_TRUE(s[key].is_string()) << key;
    EXPECT_TRUE(s["match_type_sequence"].is_number_integer());
    groupOf[s["match_string"]] = s["group_display_name"];
  }
  // A missing suggestion gives an empty string here, which fails the comparison like a wrong group
  // would.
  EXPECT_EQ(groupOf["Cardiology"], "Specialty");
  // The last suggestion is the typed text itself, offered as a plain keyword after the more
  // specific matches.
  EXPECT_EQ(card["typeahead_results"].back()["match_type"], "keyword");
  EXPECT_EQ(card["typeahead_results"].back()["match_string"], "card");

  Json pharmacy = ask("pharm", false, true);
  std::set<std::string> types;
  for (const auto& s : pharmacy["typeahead_results"]) types.insert(s["match_type"]);
  EXPECT_TRUE(types.count("pharmacy"));
  EXPECT_TRUE(types.count("location_type"));
  // With doctors switched off, none may appear, even if a name happens to match.
  EXPECT_FALSE(types.count("doctor"));

  Json urgent = ask("urgent care", false, true);
  std::set<std::string> groups;
  for (const auto& s : urgent["typeahead_results"]) groups.insert(s["group_display_name"]);
  EXPECT_TRUE(groups.count("Location"));
  EXPECT_TRUE(groups.count("Location Type"));
  EXPECT_TRUE(groups.count("Keyword"));

  // Unless the ampersand is encoded as %26, the keyword would end at it, and the echoed text would
  // be too short.
  Json ampersand = ask("heart & lung", true, false);
  EXPECT_EQ(ampersand["keyword"], "heart & lung");
}

TEST_F(DirectoryTest, DetailAnswersDoctorsAndLocationsInTheDetailForm) {
  auto c = service->client();
  // One address serves both doctors and locations, and id_type tells which kind of record the ID
  // led to.
  Json d = body(c.Get("/api/v1/provider-search/detail?ID=10001&longitude=-118.18131&latitude=33.78091&include_metadata=true"));
  EXPECT_EQ(d["ID"], "10001");
  EXPECT_TRUE(d["id_type"] == "doctor" || d["id_type"] == "provider");
  EXPECT_TRUE(d["duration"].is_string());
  const Json& doc = d["detail"];
  EXPECT_TRUE(doc["name"]["whole_name"].is_string());
  EXPECT_TRUE(doc["flags"].is_object());
  EXPECT_TRUE(doc["attributes"]["bio_html"].is_string());
  EXPECT_TRUE(doc["education"].is_array());
  // Must end the test when empty, because the first location is used below.
  ASSERT_FALSE(doc["locations"].empty());
  for (const auto& l : doc["locations"]) {
    EXPECT_TRUE(l["coordinates"]["longitude"].is_number());
    EXPECT_TRUE(l["location_id"].is_string());
  }
  // Follows the link both ways: the doctor names a location, and that location's list of providers
  // must name the doctor.
  std::string locationId = doc["locations"][0]["location_id"];
  Json l = body(c.Get(("/api/v1/provider-search/detail?ID=" + locationId + "&longitude=-118.18131&latitude=33.78091&include_metadata=false").c_str()));
  EXPECT_EQ(l["id_type"], "location");
  ASSERT_FALSE(l["detail"]["providers"].empty());
  bool listed = false;
  for (const auto& p : l["detail"]["providers"]) listed |= p["provider_id"] == "10001";
  EXPECT_TRUE(listed);
  // An ID that matches nothing is not found, whereas a request without an ID is malformed.
  EXPECT_EQ(c.Get("/api/v1/provider-search/detail?ID=99999999&longitude=-118.18131&latitude=33.78091")->status, 404);
  EXPECT_EQ(c.Get("/api/v1/provider-search/detail?longitude=-118.18131")->status, 400);
}

TEST_F(DirectoryTest, SchedulesOfferFutureSlotsAtTheDoctorsOwnLocations) {
  auto c = service->client();
  // Taken before the requests, so a slot that was still ahead when the service answered is later
  // than this too.
  auto now = std::chrono::system_clock::now();
  // withSlots counts single slots and not doctors. The other two count the empty cases, which the
  // sample data must contain so that clients meet them.
  int withSlots = 0, emptyVisitTypes = 0, noDepartments = 0;
  for (int id = 10001; id <= 10060; ++id) {
    std::string sid = std::to_string(id);
    Json s = body(c.Get(("/api/v1/scheduling/provider-schedule?ID=" + sid).c_str()));
    ASSERT_EQ(s["ID"], sid);
    const Json& schedule = s["schedule"];
    for (const char* key : {"provider_id", "epic_provider_id", "npi", "name"}) EXPECT_TRUE(schedule[key].is_string());
    Json detail = body(c.Get(("/api/v1/provider-search/detail?ID=" + sid).c_str()));
    // The doctor's locations according to the detail answer, used to check the departments that
    // the schedule names.
    std::set<std::string> own;
    for (const auto& l : detail["detail"]["locations"]) own.insert(l["location_id"]);
    if (schedule["departments"].empty()) ++noDepartments;
    for (const auto& dep : schedule["departments"]) {
      EXPECT_TRUE(own.count(dep["location_id"])) << sid;
      for (const auto& sp : dep["specialties"])
        for (const auto& vt : sp["visit_types"]) {
          EXPECT_TRUE(vt["visit_type_alias"].is_array());
          EXPECT_TRUE(vt["is_new_patient_visit_type"].is_boolean());
          if (vt["time_slots"].empty()) ++emptyVisitTypes;
          for (const auto& slot : vt["time_slots"]) {
            ++withSlots;
            std::string utc = slot["utc"];
            std::tm tm{};
            // strptime returns null when the text does not fit, which ends the test before an
            // incomplete time is used.
            ASSERT_NE(strptime(utc.c_str(), "%Y-%m-%dT%H:%M:%SZ", &tm), nullptr) << utc;
            // timegm reads the fields as UTC. mktime would apply the zone of the machine running
            // the test and shift each slot.
            auto when = std::chrono::system_clock::from_time_t(timegm(&tm));
            EXPECT_GT(when, now);
            EXPECT_LT(when, now + std::chrono::hours(24 * 61));
            EXPECT_TRUE(slot["dateTime"].is_string());
          }
        }
    }
  }
  EXPECT_GT(withSlots, 100);
  EXPECT_GT(emptyVisitTypes, 0);
  EXPECT_GT(noDepartments, 0);
  EXPECT_EQ(c.Get("/api/v1/scheduling/provider-schedule?ID=42")->status, 404);
}

TEST_F(DirectoryTest, ProfilePicturesAreServedForSomeRecords) {
  auto c = service->client();
  Json r = body(c.Get(queryUrl("/api/v1/provider-search/doctors", doctorOptions, baseProperties(100))));
  int with = 0, without = 0;
  for (const auto& d : r["matches"]) {
    // A missing picture is allowed and is counted, because both kinds of record must occur.
    if (d["urls"]["photo_profile_url"].is_null()) {
      ++without;
      continue;
    }
    ++with;
    // Pictures are fetched for the first three records that have one; the rest are just counted.
    if (with > 3) continue;
    std::string url = d["urls"]["photo_profile_url"];
    // The address is absolute. rfind from position 0 tests for a prefix, so the picture must come
    // from this same service.
    ASSERT_EQ(url.rfind(service->baseUrl(), 0), 0u) << url;
    // The client is already bound to the host, so the base address is cut off and the path
    // remains.
    auto img = c.Get(url.substr(service->baseUrl().size()).c_str());
    ASSERT_TRUE(img);
    EXPECT_EQ(img->status, 200);
    EXPECT_EQ(img->get_header_value("Content-Type"), "image/svg+xml");
    EXPECT_NE(img->body.find("<svg"), std::string::npos);
  }
  EXPECT_GT(with, 0);
  EXPECT_GT(without, 0);
}

TEST(DirectorySeedTest, TheSeedDecidesTheSampleData) {
  // One doctor's full name stands for the sample data, read in the same way from each process.
  auto nameOf = [](ServiceProcess& s) {
    auto c = s.client();
    return body(c.Get("/api/v1/provider-search/detail?ID=10100"))["detail"]["name"]["whole_name"];
  };
  // Three processes run side by side, two with the same seed. The equal pair shows that the data
  // repeats, and the third that the seed really has an influence.
  ServiceProcess a({"--seed", "1"}), b({"--seed", "1"}), other({"--seed", "2"});
  EXPECT_EQ(nameOf(a), nameOf(b));
  EXPECT_NE(nameOf(a), nameOf(other));
}

}  // namespace
}  // namespace ps::test
