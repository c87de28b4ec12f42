// Writes a large JSON document shaped like a provider search response (doctors with their
// locations, departments and ratings), compact or formatted with two blanks per level.
//
//   json_gen compact 100 /tmp/providers-100mb.json
//   json_gen formatted 25 /tmp/providers-25mb-formatted.json

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <random>
#include <string>

using Json = nlohmann::ordered_json;

namespace {

const char* kFirst[] = {"Maria", "James", "Aiko", "Oluwaseun", "Chen", "Fatima", "Lucas",
                        "Zoë", "Priya", "Mateo", "Hannah", "Dmitri"};
const char* kLast[] = {"Gonzalez", "Smith", "Tanaka", "Adeyemi", "Wang", "Haddad", "Silva",
                       "Müller", "Patel", "Rossi", "O'Brien", "Ivanov"};
const char* kSpecialties[] = {"Family Medicine", "Internal Medicine", "Pediatrics", "Cardiology",
                              "Dermatology", "Orthopedic Surgery", "Obstetrics & Gynecology",
                              "Neurology", "Psychiatry", "Ophthalmology"};
const char* kLanguages[] = {"English", "Spanish", "Mandarin", "Tagalog", "Vietnamese", "Korean",
                            "Arabic", "Russian"};
const char* kCities[] = {"Los Angeles", "Pasadena", "Long Beach", "Santa Monica", "Glendale",
                         "Burbank", "Torrance", "Irvine"};
const char* kStreets[] = {"Main St", "Wilshire Blvd", "Colorado Blvd", "Sunset Blvd",
                          "Ocean Ave", "Hill St", "Lake Ave", "Broadway"};

// N is deduced from the array itself, so a list can grow or shrink without another change; an
// empty list would not compile.
template <typename T, std::size_t N>
const T& pick(std::mt19937& rng, const T (&items)[N]) {
  return items[rng() % N];
}

// Each value comes from the caller's generator, so adding, removing or moving a draw changes the
// rest of this record and the records after it.
Json doctor(std::mt19937& rng, int id) {
  std::uniform_real_distribution<double> lat(33.7, 34.3), lon(-118.6, -117.8), rating(3.0, 5.0),
      distance(0.2, 40.0);
  // The ordered JSON type keeps insertion order, so the fields are written in the order of the
  // assignments below.
  Json d;
  const std::string first = pick(rng, kFirst), last = pick(rng, kLast);
  d["providerId"] = "P" + std::to_string(1000000 + id);
  // Between 1000000000 and 1899999998, so the number has ten digits whatever is drawn.
  d["npi"] = 1000000000LL + static_cast<long long>(rng() % 899999999);
  d["firstName"] = first;
  d["lastName"] = last;
  d["wholeName"] = first + " " + last + ", MD";
  d["degrees"] = Json::array({"MD"});
  d["gender"] = rng() % 2 ? "F" : "M";
  Json specialties = Json::array();
  // The count of one to three is drawn once, in the loop's initializer. The picks are independent,
  // so a specialty can appear twice.
  for (unsigned i = 0, n = 1 + rng() % 3; i < n; ++i) specialties.push_back(pick(rng, kSpecialties));
  d["specialties"] = specialties;
  Json languages = Json::array({"English"});
  if (rng() % 2) languages.push_back(pick(rng, kLanguages));
  d["languages"] = languages;
  d["acceptingNewPatients"] = rng() % 3 != 0;
  // Rounds to one decimal: 4.27 becomes 42.7, then 43, then 4.3.
  d["rating"] = std::round(rating(rng) * 10) / 10;
  d["ratingCount"] = static_cast<int>(rng() % 500);
  d["agesTreated"] = rng() % 2 ? "All ages" : "18 and older";
  // The quotes and the line break make the writer emit escapes, so a reader of the document meets
  // more than plain text.
  d["bio"] = "<p>Dr. " + last + " has practiced \"patient-first\" care for " +
             std::to_string(5 + rng() % 30) + " years.\nSpecial interests: " +
             pick(rng, kSpecialties) + ".</p>";
  // Months run from 01 to 09 and days from 10 to 19, so every combination is a real date: draws of
  // 2 and 7 give 2024-03-17.
  d["soonestAppointment"] = "2024-0" + std::to_string(1 + rng() % 9) + "-1" +
                            std::to_string(rng() % 10) + "T09:30:00-07:00";
  d["imageUrl"] = nullptr;
  Json locations = Json::array();
  for (unsigned i = 0, n = 1 + rng() % 3; i < n; ++i) {
    Json l;
    l["locationId"] = "L" + std::to_string(10000 + rng() % 90000);
    l["name"] = std::string(pick(rng, kCities)) + " Medical Group";
    l["address"] = {{"street", std::to_string(100 + rng() % 9000) + " " + pick(rng, kStreets)},
                    {"city", pick(rng, kCities)},
                    {"state", "CA"},
                    {"zip", std::to_string(90001 + rng() % 1000)}};
    l["phone"] = "(213) 555-0" + std::to_string(100 + rng() % 900);
    // Drawn independently of the city, so the coordinates need not match the address.
    l["latitude"] = lat(rng);
    l["longitude"] = lon(rng);
    l["distanceMiles"] = std::round(distance(rng) * 100) / 100;
    l["departments"] = Json::array({{{"id", "D" + std::to_string(rng() % 100)},
                                     {"name", pick(rng, kSpecialties)}}});
    locations.push_back(l);
  }
  d["locations"] = locations;
  return d;
}

// `text` indented by `blanks` on every line after the first.
std::string indented(const std::string& text, std::size_t blanks) {
  // Line breaks inside JSON strings are already escaped by dump, so the ones found here only
  // separate lines of the layout. The reserve of an extra eighth just limits reallocation.
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (char c : text) {
    out += c;
    if (c == '\n') out.append(blanks, ' ');
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "usage: json_gen compact|formatted SIZE_MB OUTPUT [SEED]\n";
    return 2;
  }
  const std::string style = argv[1];
  const bool formatted = style == "formatted";
  if (!formatted && style != "compact") {
    std::cerr << "the style is compact or formatted\n";
    return 2;
  }
  // Megabytes are decimal and may be fractional: 0.5 gives 500000 bytes. Text that is no number
  // gives 0, which leaves the results empty.
  const std::size_t target = static_cast<std::size_t>(std::atof(argv[2]) * 1000 * 1000);
  // Binary mode keeps each line break one byte, so the count in `written` agrees with the file.
  std::ofstream out(argv[3], std::ios::binary);
  if (!out) {
    std::cerr << "cannot write " << argv[3] << "\n";
    return 1;
  }
  // Without a seed argument the fixed default repeats the same records from run to run.
  std::mt19937 rng(argc > 4 ? static_cast<unsigned>(std::atoi(argv[4])) : 2024u);
  // The formatted head ends with the four blanks of the first record, because `indented` leaves a
  // record's first line alone.
  const std::string head = formatted
                               ? "{\n  \"searchType\": \"doctors\",\n  \"page\": 1,\n  \"results\": [\n    "
                               : "{\"searchType\":\"doctors\",\"page\":1,\"results\":[";
  const std::string tail = formatted ? "\n  ],\n  \"complete\": true\n}\n" : "],\"complete\":true}";
  out << head;
  std::size_t written = head.size();
  int id = 0;
  // The tail is counted in advance, but the size is checked before a record is added, so the last
  // one can carry the file past the target.
  while (written + tail.size() < target) {
    std::string record = formatted ? indented(doctor(rng, id).dump(2), 4) : doctor(rng, id).dump();
    if (id > 0) {
      // Six bytes when formatted: the comma, the line break and the four blanks that place the
      // next record's first line. The sum below relies on these lengths.
      const char* separator = formatted ? ",\n    " : ",";
      out << separator;
      written += formatted ? 6 : 1;
    }
    out << record;
    written += record.size();
    ++id;
  }
  out << tail;
  written += tail.size();
  std::cout << argv[3] << ": " << id << " records, " << written << " bytes\n";
  return 0;
}
