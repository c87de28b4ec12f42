// Sample locations: clinics, urgent care and walk-in sites, imaging, laboratories,
// pharmacies and hospitals around Long Beach, CA.
#include <cstdio>

#include "catalog.h"
#include "generate_parts.h"

namespace ps {

namespace {

// The kind text is compared literally in the functions below and in candidateLocations. A new kind
// without its own branches would get round-the-clock hours and the name and services of a
// hospital.
struct KindInfo {
  const char* kind;
  int count;
  std::vector<std::string> typeNames;
};

// The counts add up to 90 sites. The first type name matters: generateLocations tests it to decide
// whether a site uses the EMR.
const std::vector<KindInfo>& kinds() {
  static const std::vector<KindInfo> list = {
      {"primary", 26, {kHealthSystemGroup, "Primary Care"}},
      {"specialty", 16, {kHealthSystemGroup, "Specialty Care"}},
      {"urgent", 10, {kHealthSystemGroup, "Urgent Care"}},
      {"walkin", 8, {"Walk-In Clinic"}},
      {"imaging", 8, {kHealthSystemGroup, "Imaging Center", "Radiology"}},
      {"lab", 9, {"Laboratory"}},
      {"pharmacy", 10, {"Pharmacy"}},
      {"hospital", 3, {kHealthSystemGroup, "Hospital", "Emergency Department"}},
  };
  return list;
}

// Indexed with the number from pickCity without a bounds check, so it needs at least as many
// entries as cityCatalog(), in the same order.
const std::vector<std::string>& neighborhoods() {
  // Aligned with cityCatalog(): a neighborhood name per entry.
  static const std::vector<std::string> list = {
      "Downtown", "Belmont Heights", "Zaferia", "North Long Beach", "Wrigley", "Bixby Knolls",
      "Los Altos", "Central Long Beach", "Alamitos Beach", "El Dorado Park", "Signal Hill",
      "Lakewood", "Carson", "Torrance", "San Pedro", "Seal Beach", "Los Alamitos", "Bellflower",
      "Downey", "Compton", "Paramount", "Cerritos", "Cypress", "Huntington Beach",
      "Garden Grove", "Gardena", "Redondo Beach", "Norwalk"};
  return list;
}

// Positions 0 to 9 share 55% of the draws, 10 and 11 share 15%, and the rest 30%. Inserting a city
// in the middle of the catalog shifts these bands.
int pickCity(Random& rng) {
  // Long Beach and its neighbours more often than the outer ring.
  int roll = rng.range(0, 99);
  if (roll < 55) return rng.range(0, 9);
  if (roll < 70) return rng.range(10, 11);
  return rng.range(12, static_cast<int>(cityCatalog().size()) - 1);
}

// Times are minutes after midnight, so 7 * 60 + 30 is 450, or 7:30. Days not assigned keep the
// default from WeekHours. How many random numbers are used depends on the kind.
WeekHours hoursFor(const std::string& kind, Random& rng) {
  WeekHours h;
  if (kind == "primary" || kind == "specialty") {
    // Braces evaluate left to right, so the opening time is always drawn before the closing time:
    // 7:30 or 8:00, then 18:00 or 17:00.
    h.weekday = {rng.chance(0.3) ? 7 * 60 + 30 : 8 * 60, rng.chance(0.3) ? 18 * 60 : 17 * 60};
    if (rng.chance(0.35)) h.saturday = {9 * 60, 13 * 60};
  } else if (kind == "urgent") {
    h.weekday = {8 * 60, 20 * 60};
    h.saturday = {8 * 60, 20 * 60};
    h.sunday = {9 * 60, 17 * 60};
  } else if (kind == "walkin") {
    h.weekday = {9 * 60, 19 * 60};
    h.saturday = {9 * 60, 17 * 60};
    if (rng.chance(0.5)) h.sunday = {10 * 60, 16 * 60};
  } else if (kind == "imaging") {
    h.weekday = {7 * 60, 19 * 60};
    if (rng.chance(0.5)) h.saturday = {8 * 60, 12 * 60};
  } else if (kind == "lab") {
    h.weekday = {6 * 60 + 30, 16 * 60};
    if (rng.chance(0.4)) h.saturday = {7 * 60, 11 * 60};
  } else if (kind == "pharmacy") {
    if (rng.chance(0.3)) {
      h.allDay = true;
    } else {
      h.weekday = {8 * 60, 21 * 60};
      h.saturday = {9 * 60, 18 * 60};
      h.sunday = {10 * 60, 17 * 60};
    }
  } else {
    // Reached by hospitals, and by any kind without a branch above.
    h.allDay = true;
  }
  return h;
}

// Only hospitals use n, to walk through the fixed list: with three hospitals each name appears
// once, and a fourth would start over. The other kinds are named after the neighborhood.
std::string locationName(const std::string& kind, const std::string& hood, int n, Random& rng) {
  static const std::vector<std::string> pharmacyBrands = {"Vannicor Pharmacy", "Harbor Drug",
                                                          "Coastline Pharmacy"};
  static const std::vector<std::string> hospitals = {"Harborline Medical Center",
                                                     "St. Catalina Hospital",
                                                     "Vannicor Medical Center"};
  if (kind == "primary") return "Vannicor Primary Care - " + hood;
  if (kind == "specialty")
    return rng.chance(0.5) ? hood + " Specialty Center" : "Vannicor Specialty Care - " + hood;
  if (kind == "urgent") return "Vannicor Urgent Care - " + hood;
  if (kind == "walkin") return "QuickCare Walk-In Clinic - " + hood;
  if (kind == "imaging") return "Vannicor Imaging - " + hood;
  if (kind == "lab") return "Vannicor Lab - " + hood;
  if (kind == "pharmacy") return rng.pick(pharmacyBrands) + " - " + hood;
  return hospitals[static_cast<std::size_t>(n) % hospitals.size()];
}

// Order counts, because locationBio shows just the first five: the sixth entry for urgent care or
// hospitals is missing from the biography. Services of linked doctors are appended later.
std::vector<std::string> servicesFor(const std::string& kind) {
  if (kind == "primary")
    return {"Annual Physicals", "Vaccinations", "Flu Shots", "Blood Draw", "Well-Child Visits"};
  if (kind == "specialty") return {"Specialist Consultations", "EKG", "Infusion Therapy"};
  if (kind == "urgent")
    return {"Urgent Care", "X-Ray", "Stitches", "COVID-19 Testing", "Flu Shots", "Sports Physicals"};
  if (kind == "walkin") return {"Flu Shots", "COVID-19 Testing", "Sports Physicals", "Vaccinations"};
  if (kind == "imaging") return {"X-Ray", "MRI", "CT Scan", "Ultrasound", "Mammography"};
  if (kind == "lab") return {"Blood Draw", "Urine Testing", "COVID-19 Testing", "Drug Screening"};
  if (kind == "pharmacy")
    return {"Prescription Refills", "Vaccinations", "Flu Shots", "Medication Counseling"};
  return {"Emergency Care", "Surgery", "X-Ray", "MRI", "CT Scan", "Maternity Care"};
}

// An empty list is normal here; sites with doctors collect ailments from them afterwards.
std::vector<std::string> ailmentsFor(const std::string& kind) {
  if (kind == "urgent" || kind == "walkin")
    return {"Flu", "Sprains", "Lacerations", "Sinusitis", "Urinary Tract Infection", "Ear Infection"};
  if (kind == "hospital") return {"Chest Pain", "Stroke", "Fractures", "Appendicitis"};
  return {};
}

}  // namespace

std::string phoneText(Random& rng, int style) {
  static const std::vector<std::string> areas = {"562", "562", "562", "310", "714"};
  // Repeated entries act as weights: 562 comes up three times in five.
  std::string area = rng.pick(areas);
  int line = rng.range(100, 199);  // 555-0100 to 555-0199 are reserved for fiction
  // The longest layout, such as "+1 (562) 555-0142 ext. 42", takes 25 characters plus the
  // terminator.
  char buf[48];
  switch (style % 6) {
    case 0: std::snprintf(buf, sizeof buf, "(%s) 555-0%03d", area.c_str(), line); break;
    case 1: std::snprintf(buf, sizeof buf, "%s-555-0%03d", area.c_str(), line); break;
    case 2: std::snprintf(buf, sizeof buf, "%s.555.0%03d", area.c_str(), line); break;
    case 3: std::snprintf(buf, sizeof buf, "+1 %s 555 0%03d", area.c_str(), line); break;
    case 4: std::snprintf(buf, sizeof buf, "%s5550%03d", area.c_str(), line); break;
    default: std::snprintf(buf, sizeof buf, "+1 (%s) 555-0%03d ext. %d", area.c_str(), line,
                           rng.range(10, 99));
  }
  return buf;
}

// Makes text fit for links and mail addresses: letters are lowercased and any run of other
// characters becomes one hyphen, with none at either end. "Vannicor Lab - Wrigley" becomes
// "vannicor-lab-wrigley"; text without ASCII letters or digits gives an empty string.
std::string slugOf(const std::string& text) {
  std::string slug;
  for (char c : text) {
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) slug += c;
    else if (c >= 'A' && c <= 'Z') slug += static_cast<char>(c - 'A' + 'a');
    else if (!slug.empty() && slug.back() != '-') slug += '-';
  }
  while (!slug.empty() && slug.back() == '-') slug.pop_back();
  return slug;
}

std::vector<LocationRec> generateLocations(Random& rng) {
  std::vector<LocationRec> out;
  const auto& cities = cityCatalog();
  int kindNumber = 0;
  for (const auto& info : kinds()) {
    for (int n = 0; n < info.count; ++n, ++kindNumber) {
      LocationRec loc;
      // Equals the position in out, because each pass appends exactly one site. Doctors and
      // associated sites refer to locations by this number, so the vector must not be reordered
      // later.
      loc.index = static_cast<int>(out.size());
      loc.locationId = std::to_string(50001 + loc.index);
      loc.epicDepartmentId = std::to_string(110000 + loc.index * 7);
      loc.kind = info.kind;
      // One index selects both the neighborhood and the city entry, which keeps name, zip and
      // coordinates consistent.
      int city = pickCity(rng);
      loc.neighborhood = neighborhoods()[static_cast<std::size_t>(city)];
      loc.name = locationName(loc.kind, loc.neighborhood, n, rng);
      loc.typeNames = info.typeNames;
      if (loc.kind == "primary" && rng.chance(0.3)) loc.typeNames.push_back("Pediatrics");
      if (loc.kind == "urgent" && rng.chance(0.4)) loc.typeNames.push_back("Walk-In Clinic");
      if (loc.kind == "specialty" && rng.chance(0.5)) loc.typeNames.push_back("Infusion Center");
      const CityInfo& c = cities[static_cast<std::size_t>(city)];
      // A small random offset keeps sites of one neighborhood from sharing a single map point.
      loc.lon = c.lon + rng.real(-0.012, 0.012);
      loc.lat = c.lat + rng.real(-0.010, 0.010);
      loc.city = c.name;
      loc.zip = c.zip;
      loc.line1 = std::to_string(rng.range(1, 64) * 100 + rng.range(0, 99)) + " " +
                  rng.pick(streetNames());
      // A second site of the same name is told apart by its street.
      for (const auto& other : out)
        if (other.name == loc.name) {
          // Drops the house number: "1234 Ocean Blvd" yields "Ocean Blvd". The first site keeps
          // its plain name, so a third one still matches it and gets its own street.
          std::string street = loc.line1.substr(loc.line1.find(' ') + 1);
          loc.name += " - " + street;
          break;
        }
      if (rng.chance(0.4))
        loc.line2 = rng.chance(0.7) ? "Suite " + std::to_string(rng.range(1, 5) * 100 + rng.range(0, 20))
                                    : "Building " + std::string(1, static_cast<char>('A' + rng.range(0, 3)));
      loc.phone = phoneText(rng, rng.range(0, 5));
      // Pharmacies take no appointment number. Styles 0 to 3 leave out the digits-only and
      // extension layouts.
      if (loc.kind != "pharmacy") loc.apptPhone = phoneText(rng, rng.range(0, 3));
      if (rng.chance(0.5)) loc.officePhone = phoneText(rng, rng.range(0, 4));
      if (rng.chance(0.6)) loc.fax = phoneText(rng, 1);
      if (rng.chance(0.4)) loc.email = slugOf(loc.neighborhood) + "." + loc.kind + "@vannicor.example";
      // Built after the street may have been added to the name, so the link carries it too.
      loc.website = "https://www.vannicor.example/locations/" + slugOf(loc.name);
      // Short-circuiting means a random number is drawn only for primary sites here; the other
      // kinds are decided by their name alone.
      loc.walkIns = loc.kind == "urgent" || loc.kind == "walkin" || loc.kind == "lab" ||
                    loc.kind == "pharmacy" || (loc.kind == "primary" && rng.chance(0.15));
      loc.imaging = loc.kind == "imaging" || loc.kind == "hospital" ||
                    (loc.kind == "urgent" && rng.chance(0.8)) || (loc.kind == "primary" && rng.chance(0.2));
      loc.labDraws = loc.kind == "lab" || loc.kind == "hospital" ||
                     ((loc.kind == "primary" || loc.kind == "urgent") && rng.chance(0.5));
      // Walk-in clinics, labs and pharmacies do not start with the group name, so only one in five
      // of them uses the EMR. Type names added above go to the end and leave this test unaffected.
      loc.usesEmr = loc.typeNames.front() == kHealthSystemGroup || rng.chance(0.2);
      loc.hasVideoProfile = rng.chance(0.1);
      // Urgent care always offers holding a place; walk-in clinics do half the time but receive an
      // identifier either way.
      if (loc.kind == "urgent" || (loc.kind == "walkin" && rng.chance(0.5))) {
        loc.holdMyPlace = true;
        loc.clockwiseId = std::to_string(rng.range(10000, 99999));
      } else if (loc.kind == "walkin") {
        loc.clockwiseId = std::to_string(rng.range(10000, 99999));
      }
      // The entry with the empty label holds the site's own hours; labelled ones are departments.
      // The kind checks below avoid listing a lab or imaging center twice, and a hospital ends up
      // with four entries.
      loc.hours.push_back({"", hoursFor(loc.kind, rng)});
      if (loc.labDraws && loc.kind != "lab") loc.hours.push_back({"Lab", hoursFor("lab", rng)});
      if (loc.imaging && loc.kind != "imaging") loc.hours.push_back({"Imaging", hoursFor("imaging", rng)});
      if (loc.kind == "hospital") loc.hours.push_back({"Pharmacy", hoursFor("pharmacy", rng)});
      loc.services = servicesFor(loc.kind);
      loc.ailments = ailmentsFor(loc.kind);
      // These kinds start with their own insurances; labs and pharmacies would otherwise have
      // none, as no doctor is ever linked to them.
      if (loc.kind == "lab" || loc.kind == "pharmacy" || loc.kind == "imaging")
        loc.insurances = rng.sample(insuranceCatalog(), static_cast<std::size_t>(rng.range(8, 16)));
      if (rng.chance(0.8)) {
        loc.ratingAverage = rng.range(32, 50) / 10.0;
        loc.ratingCount = rng.range(4, 900);
      }
      loc.hasPhoto = rng.chance(0.6);
      out.push_back(std::move(loc));
    }
  }
  // Related sites: the other locations in the same neighborhood.
  for (auto& a : out)
    for (const auto& b : out)
      if (a.index != b.index && a.neighborhood == b.neighborhood && a.associated.size() < 4)
        a.associated.push_back(b.index);
  // The links set above stop at four per site, in index order, so they need not be mutual: with
  // six sites in a neighborhood, the sixth lists the first four, while the first lists the second
  // to fifth.
  return out;
}

}  // namespace ps
