#pragma once
// Steps of the sample-data generation, shared between its files.
#include <string>
#include <vector>

#include "directory.h"
#include "random.h"

namespace ps {

std::string phoneText(Random& rng, int style);
std::string slugOf(const std::string& text);
std::vector<LocationRec> generateLocations(Random& rng);
// Creates the doctors and links them with the locations (both ways).
std::vector<DoctorRec> generateDoctors(Random& rng, std::vector<LocationRec>& locations);
// Biography HTML of a location once its doctors are known.
std::string locationBio(const LocationRec& location);

}  // namespace ps
