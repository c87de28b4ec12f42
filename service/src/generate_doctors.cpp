// Sample doctors and advanced-practice providers, linked to their practice locations.
#include <algorithm>
#include <set>

#include "catalog.h"
#include "generate_parts.h"

namespace ps {

namespace {

// The thresholds are cumulative: 0 to 17 gives index 0 (18%), 18 to 29 index 1 (12%), and so on,
// leaving 53% for an even draw from index 4 upward, which can hit 30 again. The fixed numbers are
// positions in specialtyCatalog(), so reordering that catalog changes their meaning.
int pickSpecialty(Random& rng) {
  // Primary care is the bulk of a medical group; every specialty has someone.
  int roll = rng.range(0, 99);
  if (roll < 18) return 0;   // Family Medicine
  if (roll < 30) return 1;   // Internal Medicine
  if (roll < 40) return 2;   // Pediatrics
  if (roll < 43) return 3;   // Geriatric Medicine
  if (roll < 47) return 30;  // Urgent Care
  return rng.range(4, static_cast<int>(specialtyCatalog().size()) - 1);
}

// Returns location indexes, which callers use as positions in the same vector. No list here names
// "lab" or "pharmacy", so those sites never get doctors. generateDoctors reads the first chosen
// location unchecked, so each specialty needs at least one site of a fitting kind.
std::vector<int> candidateLocations(const std::vector<LocationRec>& locations,
                                    const SpecialtyInfo& specialty) {
  std::vector<std::string> kinds;
  if (specialty.primaryCare) kinds = {"primary", "primary", "walkin"};
  else if (specialty.code == "UC" || specialty.code == "EM") kinds = {"urgent", "walkin", "hospital"};
  else if (specialty.code == "RAD") kinds = {"imaging", "hospital"};
  else kinds = {"specialty", "hospital"};
  std::vector<int> out;
  for (const auto& loc : locations)
    if (std::find(kinds.begin(), kinds.end(), loc.kind) != kinds.end()) out.push_back(loc.index);
  return out;
}

// Keeps the order of first appearance, so entries already in the list stay in front; repeats
// within items are dropped too.
void addUnique(std::vector<std::string>& list, const std::vector<std::string>& items) {
  for (const auto& item : items)
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

// Also sets advanced, using the comma operator to assign the flag and return the text in one
// statement. The four fixed specialties return before the roll and so use no random number.
std::string credentialsFor(const SpecialtyInfo& specialty, Random& rng, bool& advanced) {
  advanced = false;
  if (specialty.code == "PSG") return advanced = true, "PhD";
  if (specialty.code == "POD") return advanced = true, "DPM";
  if (specialty.code == "AUD") return advanced = true, "AuD";
  if (specialty.code == "NUT") return advanced = true, "RD";
  int roll = rng.range(0, 99);
  // For primary care and UC, rolls 0 to 7 give NP and 8 to 13 PA-C. ORT skips this line, so all of
  // 0 to 13 gives PA-C there. For other specialties the same rolls fall through to MD.
  if (roll < 8 && (specialty.primaryCare || specialty.code == "UC")) return advanced = true, "NP";
  if (roll < 14 && (specialty.primaryCare || specialty.code == "UC" || specialty.code == "ORT"))
    return advanced = true, "PA-C";
  return roll < 84 ? "MD" : "DO";
}

// Needs at least one specialty and one location, since it reads the front of both lists.
std::string doctorBio(const DoctorRec& d, const std::vector<LocationRec>& locations) {
  std::string title = d.advancedPractice ? d.first + " " + d.last + ", " + d.credentials
                                         : "Dr. " + d.last;
  std::string html = "<p>" + title + " practices " + d.specialties.front() + " with " +
                     kHealthSystemGroup + " and sees patients at " +
                     locations[static_cast<std::size_t>(d.locations.front())].name + ".</p>";
  html += "<p><strong>Clinical interests</strong></p><ul>";
  for (std::size_t i = 0; i < d.ailments.size() && i < 4; ++i) html += "<li>" + d.ailments[i] + "</li>";
  html += "</ul>";
  if (d.languages.size() > 1) {
    html += "<p>Speaks ";
    // Joins the names as a sentence: nothing before the first, " and " before the last, a comma
    // otherwise, as in "English, Spanish and Tagalog".
    for (std::size_t i = 0; i < d.languages.size(); ++i)
      html += (i == 0 ? "" : i + 1 == d.languages.size() ? " and " : ", ") + d.languages[i];
    html += ".</p>";
  }
  html += "<p>Read patient reviews on <a href=\"https://www.vannicor.example/providers/" +
          d.providerId + "\">the provider page</a>.</p>";
  return html;
}

}  // namespace

// Call this only after the doctors are linked; earlier, the doctor list would be empty and the
// provider count missing from the text.
std::string locationBio(const LocationRec& loc) {
  std::string html = "<p><em>" + loc.name + "</em> serves the " + loc.neighborhood +
                     " community";
  if (!loc.doctors.empty()) html += " with " + std::to_string(loc.doctors.size()) + " providers";
  html += ".</p><ul>";
  for (std::size_t i = 0; i < loc.services.size() && i < 5; ++i) html += "<li>" + loc.services[i] + "</li>";
  html += "</ul>";
  if (loc.walkIns) html += "<p>Walk-ins are welcome during opening hours.</p>";
  html += "<p>Parking is free. See <a href=\"" + loc.website + "\">our website</a> for details.</p>";
  return html;
}

// All draws come from one shared sequence, so adding, removing or reordering a draw alters the
// records generated after it.
std::vector<DoctorRec> generateDoctors(Random& rng, std::vector<LocationRec>& locations) {
  const auto& specialties = specialtyCatalog();
  std::vector<DoctorRec> out;
  constexpr int kDoctorCount = 320;
  for (int i = 0; i < kDoctorCount; ++i) {
    DoctorRec d;
    // Equals the position in the returned vector; locations store this number to refer back to the
    // doctor.
    d.index = i;
    d.providerId = std::to_string(10001 + i);
    d.epicProviderId = std::to_string(3000000 + i * 13);
    d.npi = "1" + std::to_string(100000000 + static_cast<int>(rng.next() % 899999999));
    // The first rows cover every specialty once; the rest follow the usual mix.
    int primary = i < static_cast<int>(specialties.size()) ? i : pickSpecialty(rng);
    const SpecialtyInfo& primarySpecialty = specialties[static_cast<std::size_t>(primary)];
    d.specialtyIndexes.push_back(primary);
    // Fewer than a quarter end up with a second specialty: the draw is discarded if it repeats the
    // first or mixes primary care with other care.
    if (rng.chance(0.25)) {
      int second = rng.range(0, static_cast<int>(specialties.size()) - 1);
      if (second != primary && specialties[static_cast<std::size_t>(second)].primaryCare == primarySpecialty.primaryCare)
        d.specialtyIndexes.push_back(second);
    }
    bool female = rng.chance(0.52);
    d.gender = female ? "Female" : "Male";
    d.first = rng.pick(female ? femaleFirstNames() : maleFirstNames());
    d.last = rng.pick(lastNames());
    // 40% get an initial and 15% of the remaining 60%, so 9% overall, a full middle name; about
    // half have none.
    if (rng.chance(0.4)) d.middle = std::string(1, static_cast<char>('A' + rng.range(0, 25))) + ".";
    else if (rng.chance(0.15)) d.middle = rng.pick(female ? femaleFirstNames() : maleFirstNames());
    if (!female && rng.chance(0.05)) d.suffix = rng.chance(0.5) ? "Jr." : "III";
    d.credentials = credentialsFor(primarySpecialty, rng, d.advancedPractice);
    d.ages = 0;
    // The primary specialty was pushed first, so it stays at the front of d.specialties, which the
    // biography uses. Ages are bit flags, merged over both specialties.
    for (int s : d.specialtyIndexes) {
      const auto& info = specialties[static_cast<std::size_t>(s)];
      d.specialties.push_back(info.name);
      addUnique(d.ailments, info.ailments);
      addUnique(d.services, info.services);
      d.ages |= info.ages;
    }
    if (primarySpecialty.code == "FM" && rng.chance(0.4)) d.ages &= ~1;  // not every family doctor sees newborns
    d.languages = {"English"};
    if (rng.chance(0.4)) d.languages.push_back("Spanish");
    // Picking a language already listed changes nothing, so fewer than 30% gain one here.
    if (rng.chance(0.3)) addUnique(d.languages, {rng.pick(languageCatalog())});
    d.insurances = rng.sample(insuranceCatalog(), static_cast<std::size_t>(rng.range(5, 15)));
    d.isPcp = primarySpecialty.primaryCare;
    d.isSpecialist = !primarySpecialty.primaryCare;
    d.usesEmr = rng.chance(0.8);
    d.acceptNewPatients = rng.chance(0.75);
    // Scheduling options build on each other: 80% use the EMR, 70% of those offer open scheduling
    // (56% overall), and half of these direct scheduling (28%).
    d.openScheduling = d.usesEmr && rng.chance(0.7);
    d.directScheduling = d.openScheduling && rng.chance(0.5);
    d.videoVisits = primarySpecialty.code != "RAD" && rng.chance(0.45);
    d.tytocareVisits = d.isPcp && rng.chance(0.15);
    d.hasVideoProfile = rng.chance(0.15);
    d.saturdayHours = rng.chance(0.2);
    if (d.usesEmr) d.affiliations.push_back(kHealthSystemGroup);
    d.affiliations.push_back(affiliationCatalog()[static_cast<std::size_t>(rng.range(1, 4))]);
    d.appointmentTypes = {"In Person"};
    if (d.videoVisits) d.appointmentTypes.push_back("Video Visit");
    if (d.tytocareVisits) d.appointmentTypes.push_back("TytoCare Visit");
    auto candidates = candidateLocations(locations, primarySpecialty);
    // The random count is capped by the number of candidates, so the sample never asks for more
    // than exist.
    int count = std::min<int>(rng.range(1, primarySpecialty.primaryCare ? 2 : 3), static_cast<int>(candidates.size()));
    d.locations = rng.sample(candidates, static_cast<std::size_t>(count));
    // Practice locations in a stable but not id-sorted order.
    if (d.locations.size() > 1 && rng.chance(0.5)) std::reverse(d.locations.begin(), d.locations.end());
    if (rng.chance(0.85)) {
      d.ratingAverage = rng.range(35, 50) / 10.0;
      d.ratingCount = rng.range(3, 650);
    }
    d.hasPhoto = rng.chance(0.65);
    // Must follow the possible reversal above, so that the phone number belongs to the location
    // finally listed first.
    const LocationRec& home = locations[static_cast<std::size_t>(d.locations.front())];
    d.phone = home.apptPhone.empty() ? home.phone : home.apptPhone;
    if (rng.chance(0.6)) {
      d.phoneAlt = home.fax.empty() ? phoneText(rng, 1) : home.fax;
      d.phoneAltType = "Fax";
    }
    if (rng.chance(0.3)) d.providerPhone = phoneText(rng, rng.range(0, 5));
    if (rng.chance(0.5)) d.fax = phoneText(rng, 2);
    if (rng.chance(0.5)) d.email = slugOf(d.first) + "." + slugOf(d.last) + "@vannicor.example";
    d.areasOfInterest = d.ailments.empty() ? "" : d.ailments.front();
    for (std::size_t k = 1; k < d.ailments.size() && k < 3; ++k) d.areasOfInterest += ", " + d.ailments[k];
    if (!d.advancedPractice || rng.chance(0.5)) d.medicareNumber = "M" + std::to_string(rng.range(100000, 999999));
    if (rng.chance(0.5)) d.medicaidNumber = "CA" + std::to_string(rng.range(1000000, 9999999));
    int graduated = rng.range(1982, 2016);
    // Later stages are offsets from this year: graduating in 2000 puts the residency at 2003 or
    // 2004 and a fellowship at 2005 to 2007, always after it.
    d.education.push_back({d.advancedPractice ? "Graduate School" : "Medical School",
                           rng.pick(medicalSchools()), graduated});
    if (!d.advancedPractice) {
      d.education.push_back({"Residency", rng.pick(residencyPrograms()), graduated + rng.range(3, 4)});
      if (d.isSpecialist && rng.chance(0.6))
        d.education.push_back({"Fellowship", rng.pick(residencyPrograms()), graduated + rng.range(5, 7)});
      if (rng.chance(0.5))
        d.education.push_back({"Board Certification", "American Board of " + primarySpecialty.name, graduated + rng.range(5, 8)});
    }
    if (d.offerScheduling()) {
      d.slotDensity = rng.range(12, 40);
      // With several locations only the last can be closed here, so the first stays open unless
      // the next line closes them all.
      if (d.locations.size() > 1 && rng.chance(0.35)) d.closedLocations.push_back(d.locations.back());
      if (rng.chance(0.05)) d.closedLocations = d.locations;  // fully booked
    }
    d.bioHtml = doctorBio(d, locations);
    // Writes the other half of the link and merges the doctor's lists into each site. This must
    // come before the move below, which leaves d without usable contents.
    for (int l : d.locations) {
      auto& loc = locations[static_cast<std::size_t>(l)];
      loc.doctors.push_back(d.index);
      addUnique(loc.specialties, d.specialties);
      addUnique(loc.languages, d.languages);
      addUnique(loc.insurances, d.insurances);
      addUnique(loc.ailments, d.ailments);
      addUnique(loc.services, d.services);
    }
    out.push_back(std::move(d));
  }
  for (auto& loc : locations) {
    // Covers sites no doctor was assigned to, labs and pharmacies among them, since languages
    // otherwise come only from doctors.
    if (loc.languages.empty()) loc.languages = {"English", "Spanish"};
    loc.bioHtml = locationBio(loc);
  }
  return out;
}

// One generator runs through both steps, so a change in how locations are drawn also changes the
// doctors. Locations come first because doctors pick from them, and index() runs last, once both
// lists are filled.
Directory generateDirectory(std::uint64_t seed) {
  Directory directory;
  directory.seed = seed;
  Random rng(mix64(seed));
  directory.locations = generateLocations(rng);
  directory.doctors = generateDoctors(rng, directory.locations);
  directory.index();
  return directory;
}

}  // namespace ps
