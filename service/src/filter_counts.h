#pragma once
// The "filter_counts" of a search answer: per filterable property, how many matches
// have each value.
#include <vector>

#include "clock.h"
#include "directory.h"
#include "jwt.h"

namespace ps {

Json doctorFilterCounts(const std::vector<const DoctorRec*>& matches);
Json locationFilterCounts(const std::vector<const LocationRec*>& matches, Seconds now);

}  // namespace ps
