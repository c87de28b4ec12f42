#pragma once
// The search options the service publishes for doctors and locations: sort orders,
// output modes, radii and the field mapping from client properties to query
// parameters.
#include <string>

#include "jwt.h"

namespace ps {

enum class SearchKind { doctors, locations };

Json searchOptionsJson(SearchKind kind);
// The sort option of the code, or null when the kind has no such code.
Json sortOption(SearchKind kind, const std::string& code);
bool knownOutputMode(const std::string& code);
int defaultRadiusMiles();
std::string defaultSortCode(SearchKind kind);

}  // namespace ps
