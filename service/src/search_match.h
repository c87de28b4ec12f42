#pragma once
// Whether a record satisfies a search's criteria.
#include <string>
#include <vector>

#include "clock.h"
#include "directory.h"
#include "search_criteria.h"

namespace ps {

std::string lowerText(const std::string& text);
bool containsText(const std::string& haystack, const std::string& needle);  // any case
// The needle starts a word of the haystack (any case): "card" finds "Cardiology",
// "urg" finds "Urgent Care" but not "Surgery".
bool startsWord(const std::string& haystack, const std::string& needle);

bool doctorMatches(const Directory& dir, const DoctorRec& d, const SearchCriteria& c);
bool locationMatches(const LocationRec& l, const SearchCriteria& c, Seconds now);
// Values of a location's yes/no parameter (flagParameters(locations)).
bool locationFlag(const LocationRec& l, const std::string& flag, Seconds now);
bool doctorFlag(const DoctorRec& d, const std::string& flag);

}  // namespace ps
