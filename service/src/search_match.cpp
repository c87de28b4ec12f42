/*
 * Decides whether a doctor or location record fits the criteria of a search. The two match
 * functions leave at the first criterion that fails, so different criteria combine with "and",
 * while the values inside one list combine with "or". Text is compared in lower case on both
 * sides, and yes/no criteria are looked up by parameter name and compared with the wanted value.
 * Nothing is stored between calls; the time is passed in and matters just for the opening-hours
 * flags.
 */
#include "search_match.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "open_hours.h"

namespace ps {

// The lambda takes an unsigned char because std::tolower is undefined for negative values other
// than EOF. It works byte by byte, so letters that take several UTF-8 bytes are not folded.
std::string lowerText(const std::string& text) {
  std::string out = text;
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  return out;
}

// An empty needle is found at position 0 and so matches any text.
bool containsText(const std::string& haystack, const std::string& needle) {
  return lowerText(haystack).find(lowerText(needle)) != std::string::npos;
}

bool startsWord(const std::string& haystack, const std::string& needle) {
  std::string text = lowerText(haystack), word = lowerText(needle);
  // Without this an empty word would be found at position 0 and match everything.
  if (word.empty()) return false;
  // A hit inside a word does not end the search. For "car" in "scar care" the hit at 1 follows an
  // "s", so the search goes on from 2 and accepts the hit at 5, which follows a space.
  for (auto pos = text.find(word); pos != std::string::npos; pos = text.find(word, pos + 1))
    if (pos == 0 || !std::isalnum(static_cast<unsigned char>(text[pos - 1]))) return true;
  return false;
}

namespace {

// Any wanted value is among the record's values (case-insensitive); true when none is wanted.
bool anyOf(const std::vector<std::string>& wanted, const std::vector<std::string>& have) {
  if (wanted.empty()) return true;
  // Whole values are compared, so "Cardio" does not select "Cardiology".
  for (const auto& w : wanted)
    for (const auto& h : have)
      if (lowerText(w) == lowerText(h)) return true;
  return false;
}

// Every word of the keyword appears somewhere in the record's text.
bool keywordMatches(const std::string& keyword, const std::string& haystack) {
  // Words are split at white space and looked up one by one, so they may come in any order and
  // from different fields: "spanish card" fits a cardiology record that lists Spanish.
  std::istringstream words(keyword);
  std::string word;
  bool any = false;
  while (words >> word) {
    any = true;
    if (!startsWord(haystack, word)) return false;
  }
  // A keyword made of blanks yields no word and matches no record.
  return any;
}

// The separator keeps neighbours apart: "Eye" and "Care" run together would hide the start of
// "care" from startsWord. It also follows the last item, so lists can be appended to each other
// directly.
std::string joined(const std::vector<std::string>& items) {
  std::string out;
  for (const auto& i : items) out += i + " | ";
  return out;
}

}  // namespace

bool doctorFlag(const DoctorRec& d, const std::string& flag) {
  if (flag == "is_pcp") return d.isPcp;
  if (flag == "is_specialist") return d.isSpecialist;
  if (flag == "has_video_profile") return d.hasVideoProfile;
  if (flag == "uses_health_systems_emr") return d.usesEmr;
  // The ages are a bit set with one bit per group: 6 is 2 + 4, so infants and toddlers and
  // children answer true and the other groups false.
  if (flag == "sees_newborns") return d.ages & 1;
  if (flag == "sees_infants_toddlers") return d.ages & 2;
  if (flag == "sees_children") return d.ages & 4;
  if (flag == "sees_adolescents") return d.ages & 8;
  if (flag == "sees_adults") return d.ages & 16;
  if (flag == "sees_geriatrics") return d.ages & 32;
  if (flag == "open_scheduling") return d.openScheduling;
  if (flag == "accept_new_patients") return d.acceptNewPatients;
  if (flag == "video_visits") return d.videoVisits;
  if (flag == "tytocare_visits") return d.tytocareVisits;
  return false;
}

bool locationFlag(const LocationRec& l, const std::string& flag, Seconds now) {
  if (flag == "accept_walk_ins") return l.walkIns;
  if (flag == "onsite_imaging") return l.imaging;
  if (flag == "onsite_lab_draws") return l.labDraws;
  if (flag == "hold_my_place") return l.holdMyPlace;
  // Reached by the names not handled above, so the hours are not evaluated for the plain flags.
  // The first hours entry stands for the location, which must therefore have at least one.
  OpenWhen w = openWhen(l.hours.front().hours, now);
  if (flag == "open_now") return w.now;
  if (flag == "open_before_8") return w.before8;
  if (flag == "open_after_5") return w.after5;
  if (flag == "open_today_before_8") return w.todayBefore8;
  if (flag == "open_today_after_5") return w.todayAfter5;
  if (flag == "open_weekends") return w.weekends;
  return false;
}

bool doctorMatches(const Directory& dir, const DoctorRec& d, const SearchCriteria& c) {
  // Names and types are pooled over the doctor's locations, so a wanted name and a wanted type may
  // be met by two different places. The doctor holds indexes into dir.locations, so that vector
  // must keep its order.
  std::vector<std::string> locationNames, locationTypes;
  for (int i : d.locations) {
    const LocationRec& l = dir.locations[static_cast<std::size_t>(i)];
    locationNames.push_back(l.name);
    locationTypes.insert(locationTypes.end(), l.typeNames.begin(), l.typeNames.end());
  }
  if (c.keyword && !keywordMatches(*c.keyword, d.wholeName() + " | " + joined(d.specialties) + joined(d.ailments) +
                                                   joined(d.services) + joined(locationNames) + joined(d.languages)))
    return false;
  if (c.name && !containsText(d.wholeName(), *c.name)) return false;
  if (c.locationName && std::none_of(locationNames.begin(), locationNames.end(),
                                     [&](const std::string& n) { return containsText(n, *c.locationName); }))
    return false;
  if (!anyOf(c.locationTypes, locationTypes) || !anyOf(c.specialties, d.specialties) ||
      !anyOf(c.services, d.services) || !anyOf(c.ailments, d.ailments) || !anyOf(c.insurances, d.insurances) ||
      !anyOf(c.languages, d.languages) || !anyOf(c.affiliations, d.affiliations) ||
      !anyOf(c.appointmentTypes, d.appointmentTypes))
    return false;
  if (c.gender && *c.gender != d.gender) return false;
  // The comparison works both ways: a wanted false rejects the doctors who have the feature.
  for (const auto& [flag, wanted] : c.flags)
    if (doctorFlag(d, flag) != wanted) return false;
  return true;
}

bool locationMatches(const LocationRec& l, const SearchCriteria& c, Seconds now) {
  // Pharmacies join a search when asked for, or when they are named explicitly.
  bool named = (c.locationName && containsText(l.name, *c.locationName)) ||
               (!c.locationTypes.empty() && anyOf(c.locationTypes, l.typeNames));
  // The emptiness test on locationTypes above matters here, because anyOf is true for an empty
  // list and would make each pharmacy count as named. Being named helps pharmacies alone; other
  // locations still depend on includeLocations.
  if (l.pharmacy() ? !(c.includePharmacies || named) : !c.includeLocations) return false;
  if (c.keyword && !keywordMatches(*c.keyword, l.name + " | " + joined(l.typeNames) + joined(l.services) +
                                                   joined(l.ailments) + joined(l.specialties) + l.city + " | " +
                                                   l.neighborhood))
    return false;
  if (c.name && !containsText(l.name, *c.name)) return false;
  // Still needed after the test above, since a pharmacy may have been let in by its type while its
  // name does not fit.
  if (c.locationName && !containsText(l.name, *c.locationName)) return false;
  if (!anyOf(c.locationTypes, l.typeNames) || !anyOf(c.specialties, l.specialties) ||
      !anyOf(c.services, l.services) || !anyOf(c.ailments, l.ailments) || !anyOf(c.insurances, l.insurances) ||
      !anyOf(c.languages, l.languages))
    return false;
  for (const auto& [flag, wanted] : c.flags)
    if (locationFlag(l, flag, now) != wanted) return false;
  return true;
}

}  // namespace ps
