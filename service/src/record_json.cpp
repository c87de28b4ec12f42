/*
 * Turns doctor and location records into JSON, in a search form and a fuller detail form. Small
 * helpers build the shared pieces such as addresses, contacts, links and flags; searchBase writes
 * the fields common to these records, and the exported functions add the rest. RenderPoint
 * supplies the viewpoint: distances are measured from its coordinates, opening and soonest slots
 * are judged at its time, and care team membership comes from its provider set. Records refer to
 * each other by index into the directory's vectors, so each index must be valid there.
 */
#include "record_json.h"

#include <cmath>
#include <cstdio>

#include "open_hours.h"
#include "random.h"
#include "schedule.h"
#include "service_context.h"

namespace ps {

namespace {

// Records hold absent text as an empty string; the JSON shows it as null, so the key stays
// present.
Json textOrNull(const std::string& s) { return s.empty() ? Json(nullptr) : Json(s); }

// Two decimals, halves away from zero: 3.14159 becomes 314.159, rounds to 314 and comes out as
// 3.14.
double roundMiles(double miles) { return std::round(miles * 100.0) / 100.0; }

// Both keys are written even without a rating. Average and count are tested separately, so one can
// be null while the other has a value.
Json ratingJson(const std::optional<double>& average, const std::optional<int>& count) {
  return Json{{"average", average ? Json(*average) : Json(nullptr)},
              {"count", count ? Json(*count) : Json(nullptr)}};
}

// kind must be the singular word: the image name uses it as it stands ("doctor-" plus the id),
// while the page address appends an "s" to reach "doctors/". The photo and video flags decide
// between a link and null, and no check is made here that the target exists.
Json urlsJson(const ServiceContext& ctx, const std::string& kind, const std::string& id,
              bool photo, bool video, const std::string& website) {
  return Json{{"website_url", textOrNull(website)},
              {"photo_profile_url", photo ? Json(ctx.baseUrl + "/images/" + kind + "-" + id + ".svg")
                                          : Json(nullptr)},
              {"video_profile_url", video ? Json("https://video.vannicor.example/" + kind + "/" + id)
                                          : Json(nullptr)},
              {"page_url", "https://www.vannicor.example/" + kind + "s/" + id}};
}

// Latitude comes first here, the reverse of geoJson. With valid coordinates the text stays well
// under the 128 bytes of the buffer, and snprintf would cut a longer one short instead of
// overrunning it.
std::string directionsUrl(const LocationRec& l) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "https://www.google.com/maps/dir/?api=1&destination=%.6f,%.6f",
                l.lat, l.lon);
  return buf;
}

// totalLocations is used only when withId is set; callers that pass false give 0 for it.
Json addressJson(const LocationRec& l, bool withId, int totalLocations) {
  Json a{{"location_name", l.name},
         {"address", oneLineAddress(l)},
         {"address_line1", l.line1},
         {"address_line2", textOrNull(l.line2)},
         {"city", l.city},
         {"state_code", l.state},
         {"zip_code", l.zip},
         {"location_directions", directionsUrl(l)}};
  if (withId) {
    a["location_id"] = l.locationId;
    a["total_location_count"] = totalLocations;
  }
  return a;
}

// A GeoJSON point lists longitude before latitude; swapping the two would move the place without
// any error.
Json geoJson(const LocationRec& l) {
  return Json{{"type", "Point"}, {"coordinates", Json::array({l.lon, l.lat})}};
}

// The main phone appears under two keys, so a change to one of them usually has to be made to the
// other.
Json locationContactJson(const LocationRec& l) {
  return Json{{"phone_number", textOrNull(l.phone)},
              {"location_phone_number", textOrNull(l.phone)},
              {"office_phone_number", textOrNull(l.officePhone)},
              {"appt_phone_number", textOrNull(l.apptPhone)},
              {"fax_number", textOrNull(l.fax)},
              {"email_address", textOrNull(l.email)}};
}

Json reserveJson(const LocationRec& l) {
  return Json{{"hold_my_place", l.holdMyPlace}, {"clockwise_id", textOrNull(l.clockwiseId)}};
}

Json coordinatesJson(const LocationRec& l) {
  return Json{{"longitude", l.lon}, {"latitude", l.lat}};
}

// Takes the raw distance and rounds it here, so callers must not round first. npi is a Json value
// because some records have to show null. urls and rating are taken by value and moved into j,
// which the caller then extends with its own keys.
void searchBase(Json& j, const Json& npi, double distance, Json urls, Json rating,
                const std::vector<std::string>& languages,
                const std::vector<std::string>& insurances,
                const std::vector<std::string>& specialties) {
  j["npi"] = npi;
  j["distance"] = roundMiles(distance);
  j["urls"] = std::move(urls);
  j["rating"] = std::move(rating);
  j["languages"] = languages;
  j["insurances"] = insurances;
  j["specialties"] = specialties;
}

// The detail form and the provider list of a location use this object under "name";
// doctorSearchJson puts the plain whole name there instead.
Json nameJson(const DoctorRec& d) {
  return Json{{"whole_name", d.wholeName()},   {"first_name", d.first},
              {"middle_name", textOrNull(d.middle)}, {"last_name", d.last},
              {"suffix", textOrNull(d.suffix)},  {"credentials_abbr", d.credentials}};
}

Json doctorContactJson(const DoctorRec& d) {
  return Json{{"phone_number", textOrNull(d.phone)},
              {"phone_number_alt", textOrNull(d.phoneAlt)},
              {"phone_number_alt_type", textOrNull(d.phoneAltType)},
              {"provider_phone_number", textOrNull(d.providerPhone)},
              {"fax_number", textOrNull(d.fax)},
              {"email_address", textOrNull(d.email)}};
}

// Walk-ins, imaging and lab draws belong to a location, so they are null when l is null. ages is a
// bit mask with one bit per age group: a value of 48 is 16 + 32, which sets adults and geriatrics
// and leaves the other four false.
Json doctorFlagsJson(const DoctorRec& d, const LocationRec* l) {
  return Json{{"accept_new_patients", d.acceptNewPatients},
              {"open_scheduling", d.openScheduling},
              {"direct_scheduling", d.directScheduling},
              {"video_visits", d.videoVisits},
              {"tytocare_visits", d.tytocareVisits},
              {"is_pcp", d.isPcp},
              {"is_specialist", d.isSpecialist},
              {"uses_health_systems_emr", d.usesEmr},
              {"has_video_profile", d.hasVideoProfile},
              {"accept_walk_ins", l ? Json(l->walkIns) : Json(nullptr)},
              {"onsite_imaging", l ? Json(l->imaging) : Json(nullptr)},
              {"onsite_lab_draws", l ? Json(l->labDraws) : Json(nullptr)},
              {"sees_newborns", (d.ages & 1) != 0},
              {"sees_infants_toddlers", (d.ages & 2) != 0},
              {"sees_children", (d.ages & 4) != 0},
              {"sees_adolescents", (d.ages & 8) != 0},
              {"sees_adults", (d.ages & 16) != 0},
              {"sees_geriatrics", (d.ages & 32) != 0}};
}

// Describes one location as seen through one doctor: rating, languages and website come from the
// location, while insurances and specialties come from the doctor. npi is null because the entry
// stands for a place.
Json doctorLocationJson(const ServiceContext& ctx, const DoctorRec& d, const LocationRec& l,
                        const RenderPoint& at) {
  Json j = Json::object();
  searchBase(j, nullptr, distanceMiles(at.lon, at.lat, l.lon, l.lat),
             urlsJson(ctx, "location", l.locationId, l.hasPhoto, false, l.website),
             ratingJson(l.ratingAverage, l.ratingCount), l.languages, d.insurances, d.specialties);
  j["location_id"] = l.locationId;
  j["epic_department_id"] = l.epicDepartmentId;
  j["address"] = addressJson(l, false, 0);
  j["contact_info"] = locationContactJson(l);
  j["coordinates"] = coordinatesJson(l);
  j["flags"] = doctorFlagsJson(d, &l);
  j["reserve_my_spot"] = reserveJson(l);
  j["service_names"] = l.services;
  j["location_type_names"] = l.typeNames;
  j["geo_location"] = geoJson(l);
  Json hours = Json::array();
  // An unnamed service type is shown as "Office Hours" here, whereas locationJson shows null.
  // is_open_hours holds whether the place is open at at.now; locationJson reports that under
  // open_now.
  for (const auto& h : l.hours)
    hours.push_back(Json{{"service_type_name", h.serviceType.empty() ? "Office Hours" : h.serviceType},
                         {"is_open_hours", isOpenAt(h.hours, at.now)},
                         {"description", weekHoursText(h.hours)}});
  j["service_hours"] = std::move(hours);
  return j;
}

// Null when no slot qualifies. Each call may generate the doctor's whole schedule, so call it once
// per doctor and keep the result, as the callers here do.
Json soonestText(const ServiceContext& ctx, const DoctorRec& d, Seconds now) {
  auto soonest = soonestNewPatientSlot(ctx, d, now);
  return soonest ? Json(isoUtc(*soonest)) : Json(nullptr);
}

}  // namespace

// Skips an empty second line so that no doubled comma appears. State and zip are joined by a
// space, the other parts by a comma and a space.
std::string oneLineAddress(const LocationRec& l) {
  std::string s = l.line1;
  if (!l.line2.empty()) s += ", " + l.line2;
  return s + ", " + l.city + ", " + l.state + " " + l.zip;
}

// The doctor must have at least one location, because best is dereferenced without a check. The
// strict comparison keeps the earlier entry on a tie. The result refers into dir.locations and is
// valid only as long as that vector is unchanged.
const LocationRec& nearestLocation(const Directory& dir, const DoctorRec& d, double lon, double lat) {
  const LocationRec* best = nullptr;
  double bestMiles = 0;
  for (int i : d.locations) {
    const LocationRec& l = dir.locations[static_cast<std::size_t>(i)];
    double miles = distanceMiles(lon, lat, l.lon, l.lat);
    // The null test lets the first location set bestMiles; without it the starting value of 0
    // would beat every real distance.
    if (best == nullptr || miles < bestMiles) {
      best = &l;
      bestMiles = miles;
    }
  }
  return *best;
}

// Gives the same unrounded miles that doctorSearchJson computes from the nearest location, so both
// forms of a doctor agree on distance.
double doctorDistance(const Directory& dir, const DoctorRec& d, double lon, double lat) {
  const LocationRec& l = nearestLocation(dir, d, lon, lat);
  return distanceMiles(lon, lat, l.lon, l.lat);
}

// Shows a single location, the one nearest to the point, and bases both distance and address on
// it. A doctor with three locations gets that address with total_location_count 3.
Json doctorSearchJson(const ServiceContext& ctx, const DoctorRec& d, const RenderPoint& at) {
  const LocationRec& home = nearestLocation(ctx.directory, d, at.lon, at.lat);
  Json j = Json::object();
  searchBase(j, d.npi, distanceMiles(at.lon, at.lat, home.lon, home.lat),
             urlsJson(ctx, "doctor", d.providerId, d.hasPhoto, d.hasVideoProfile, ""),
             ratingJson(d.ratingAverage, d.ratingCount), d.languages, d.insurances, d.specialties);
  j["provider_id"] = d.providerId;
  j["epic_provider_id"] = d.epicProviderId;
  j["name"] = d.wholeName();
  j["address"] = addressJson(home, true, static_cast<int>(d.locations.size()));
  // Written as the number 1 or 0, not as a boolean. A null myProviders, meaning no care team was
  // supplied, gives 0.
  j["on_my_careteam"] = at.myProviders && at.myProviders->count(d.providerId) ? 1 : 0;
  Json soonest = soonestText(ctx, d, at.now);
  // The key is left out when there is no slot; doctorDetailJson writes null in that case.
  if (!soonest.is_null()) j["calculated_soonest"] = Json{{"soonest_new_patient", soonest}};
  j["contact_info"] = doctorContactJson(d);
  j["accept_new_patients"] = d.acceptNewPatients;
  j["open_scheduling"] = d.openScheduling;
  j["video_visits"] = d.videoVisits;
  j["is_pcp"] = d.isPcp;
  j["is_specialist"] = d.isSpecialist;
  j["uses_health_systems_emr"] = d.usesEmr;
  return j;
}

// Unlike the search form, this lists every location of the doctor and splits the name into parts,
// while the top-level distance is still that of the nearest location.
Json doctorDetailJson(const ServiceContext& ctx, const DoctorRec& d, const RenderPoint& at) {
  Json j = Json::object();
  searchBase(j, d.npi, doctorDistance(ctx.directory, d, at.lon, at.lat),
             urlsJson(ctx, "doctor", d.providerId, d.hasPhoto, d.hasVideoProfile, ""),
             ratingJson(d.ratingAverage, d.ratingCount), d.languages, d.insurances, d.specialties);
  j["provider_id"] = d.providerId;
  j["epic_provider_id"] = d.epicProviderId;
  j["name"] = nameJson(d);
  j["on_my_careteam"] = at.myProviders && at.myProviders->count(d.providerId) ? 1 : 0;
  j["soonest_new_patient"] = soonestText(ctx, d, at.now);
  // Locations keep the order of the doctor's record and are not sorted by distance, so the first
  // entry need not be the nearest.
  Json locations = Json::array();
  for (int i : d.locations)
    locations.push_back(doctorLocationJson(ctx, d, ctx.directory.locations[static_cast<std::size_t>(i)], at));
  j["locations"] = std::move(locations);
  // No single location applies at this level, so the three location flags are null here; the
  // entries under "locations" carry the real values.
  j["flags"] = doctorFlagsJson(d, nullptr);
  j["contact_info"] = doctorContactJson(d);
  j["uses_health_systems_emr"] = d.usesEmr;
  // city is that of the first listed location, which may differ from the one that gave the
  // distance. front() requires the doctor to have a location.
  j["attributes"] = Json{{"bio_html", d.bioHtml},
                         {"areas_of_interest", textOrNull(d.areasOfInterest)},
                         {"gender", d.gender},
                         {"medicare_number", textOrNull(d.medicareNumber)},
                         {"medicaid_number", textOrNull(d.medicaidNumber)},
                         {"phone_number", textOrNull(d.phone)},
                         {"city", ctx.directory.locations[static_cast<std::size_t>(d.locations.front())].city}};
  Json education = Json::array();
  for (const auto& e : d.education)
    education.push_back(Json{{"education_type", e.type}, {"school_name", e.school}, {"year_graduated", e.year}});
  j["education"] = std::move(education);
  return j;
}

// Builds both location forms; detail only adds the provider list, so a field added elsewhere in
// this function appears in search results too.
static Json locationJson(const ServiceContext& ctx, const LocationRec& l, const RenderPoint& at,
                         bool detail) {
  Json j = Json::object();
  // The npi is put together from the department id: "4012" would give "19401200". Pharmacies get
  // null.
  searchBase(j, l.pharmacy() ? Json(nullptr) : Json("19" + l.epicDepartmentId + "00"),
             distanceMiles(at.lon, at.lat, l.lon, l.lat),
             urlsJson(ctx, "location", l.locationId, l.hasPhoto, l.hasVideoProfile, l.website),
             ratingJson(l.ratingAverage, l.ratingCount), l.languages, l.insurances, l.specialties);
  j["location_id"] = l.locationId;
  j["name"] = l.name;
  j["address"] = addressJson(l, false, 0);
  j["coordinates"] = coordinatesJson(l);
  j["contact_info"] = locationContactJson(l);
  j["reserve_my_spot"] = reserveJson(l);
  j["attributes"] = Json{{"bio_html", l.bioHtml},
                         {"content_type", l.pharmacy() ? "pharmacy" : "location"},
                         {"location_or_pharmacy", l.pharmacy() ? "Pharmacy" : "Location"}};
  j["flags"] = Json{{"has_video_profile", l.hasVideoProfile}, {"accept_walk_ins", l.walkIns},
                    {"onsite_imaging", l.imaging},            {"onsite_lab_draws", l.labDraws},
                    {"uses_health_systems_emr", l.usesEmr},   {"disabled", false}};
  // Both entries are present at every location; one without a Clockwise id keeps its entry with a
  // null external_id.
  j["location_ids"] = Json::array({Json{{"external_id_type", "EPIC_DEPARTMENT"}, {"external_id", l.epicDepartmentId}},
                                   Json{{"external_id_type", "CLOCKWISE"}, {"external_id", textOrNull(l.clockwiseId)}}});
  // Judged by the first hours entry alone, so the order of l.hours matters and the list must not
  // be empty.
  j["open_when"] = openWhenJson(openWhen(l.hours.front().hours, at.now));
  j["provider_location_hours_id"] = "H" + l.locationId;
  // These entries keep is_open_hours fixed at true and report the current state in open_now.
  // Locations with index 0, 5, 10 and so on get one extra holiday entry at the end.
  Json hours = Json::array();
  for (const auto& h : l.hours)
    hours.push_back(Json{{"service_type_name", textOrNull(h.serviceType)},
                         {"is_open_hours", true},
                         {"description", weekHoursText(h.hours)},
                         {"open_now", isOpenAt(h.hours, at.now)}});
  // Holiday hours are announced but not published yet: an entry without a description.
  if (l.index % 5 == 0)
    hours.push_back(Json{{"service_type_name", "Holiday Hours"}, {"is_open_hours", false},
                         {"description", ""}, {"open_now", false}});
  j["provider_location_hours"] = std::move(hours);
  j["ailments_treated"] = l.ailments;
  // The id is derived from the name's hash, so a service has the same id at each location offering
  // it. The link repeats the same number, so the two expressions must change together.
  Json services = Json::array();
  for (std::size_t i = 0; i < l.services.size(); ++i)
    services.push_back(Json{{"service_id", "S" + std::to_string(hashText(l.services[i]) % 100000)},
                            {"service_type_code", l.kind},
                            {"name", l.services[i]},
                            {"website_url", "https://www.vannicor.example/services/" + std::to_string(hashText(l.services[i]) % 100000)}});
  j["services"] = std::move(services);
  j["service_names"] = l.services;
  // As with services, the type id follows from the name alone: renaming a type changes its id.
  Json types = Json::array();
  for (const auto& t : l.typeNames)
    types.push_back(Json{{"location_type_id", "T" + std::to_string(hashText(t) % 10000)},
                         {"name", t},
                         {"location_medical_group", l.usesEmr ? Json("Vannicor Medical Group") : Json(nullptr)},
                         {"category", l.kind},
                         {"cache_name", t}});
  j["location_types"] = std::move(types);
  j["location_type_names"] = l.typeNames;
  // Writes a short summary instead of calling locationJson again, so two locations that list each
  // other cannot cause endless recursion.
  Json associated = Json::array();
  for (int a : l.associated) {
    const LocationRec& o = ctx.directory.locations[static_cast<std::size_t>(a)];
    associated.push_back(Json{{"location_id", o.locationId}, {"location_name", o.name},
                              {"website_url", o.website}, {"address", oneLineAddress(o)},
                              {"geo_location", geoJson(o)}});
  }
  j["associated_locations"] = std::move(associated);
  // The website link is present in every answer, with the raw string even when it is empty. The
  // reservation link follows as sequence 2 only where a place can be held.
  Json links = Json::array();
  links.push_back(Json{{"name", "Website"}, {"website_url", l.website}, {"link_type", "website"},
                       {"link_types", "website"}, {"link_provider_id", nullptr},
                       {"link_location_id", l.locationId}, {"link_service_id", nullptr}, {"sequence", 1}});
  if (l.holdMyPlace)
    links.push_back(Json{{"name", "Hold my place in line"},
                         {"website_url", "https://checkin.vannicor.example/" + l.clockwiseId},
                         {"link_type", "reservation"}, {"link_types", "reservation"},
                         {"link_provider_id", nullptr}, {"link_location_id", l.locationId},
                         {"link_service_id", nullptr}, {"sequence", 2}});
  j["links"] = std::move(links);
  // Kept out of the search form because each doctor needs a soonest-slot lookup, which would
  // multiply over a page of locations.
  if (detail) {
    Json providers = Json::array();
    for (int di : l.doctors) {
      const DoctorRec& d = ctx.directory.doctors[static_cast<std::size_t>(di)];
      Json p = Json::object();
      // The distance is that of this location, so all providers in the list share it even if a
      // doctor also practises nearer to the point.
      searchBase(p, d.npi, distanceMiles(at.lon, at.lat, l.lon, l.lat),
                 urlsJson(ctx, "doctor", d.providerId, d.hasPhoto, d.hasVideoProfile, ""),
                 ratingJson(d.ratingAverage, d.ratingCount), d.languages, d.insurances, d.specialties);
      p["provider_id"] = d.providerId;
      p["name"] = nameJson(d);
      Json soonest = soonestText(ctx, d, at.now);
      // Stored directly as text, not nested under calculated_soonest as in doctorSearchJson, and
      // left out when there is no slot.
      if (!soonest.is_null()) p["soonest_new_patient"] = soonest;
      providers.push_back(std::move(p));
    }
    j["providers"] = std::move(providers);
  }
  j["geo_location"] = geoJson(l);
  // Written in both forms, so search results still show how many doctors there are without listing
  // them.
  j["provider_count"] = static_cast<int>(l.doctors.size());
  return j;
}

Json locationSearchJson(const ServiceContext& ctx, const LocationRec& l, const RenderPoint& at) {
  return locationJson(ctx, l, at, false);
}

Json locationDetailJson(const ServiceContext& ctx, const LocationRec& l, const RenderPoint& at) {
  return locationJson(ctx, l, at, true);
}

}  // namespace ps
