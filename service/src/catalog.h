#pragma once
// Fixed vocabularies of the generated sample data (all names fictional).
#include <string>
#include <vector>

namespace ps {

struct SpecialtyInfo {
  std::string name;
  std::string shortName;
  std::string code;
  bool primaryCare;
  // Bits: 1 newborns, 2 infants/toddlers, 4 children, 8 adolescents, 16 adults, 32 geriatrics.
  int ages;
  std::vector<std::string> ailments;
  std::vector<std::string> services;
};

struct CityInfo {
  std::string name;
  std::string zip;
  double lon;
  double lat;
};

const std::vector<SpecialtyInfo>& specialtyCatalog();  // 40 entries
const std::vector<std::string>& insuranceCatalog();
const std::vector<std::string>& languageCatalog();
const std::vector<std::string>& affiliationCatalog();
const std::vector<std::string>& maleFirstNames();
const std::vector<std::string>& femaleFirstNames();
const std::vector<std::string>& lastNames();
const std::vector<std::string>& streetNames();
const std::vector<CityInfo>& cityCatalog();
const std::vector<std::string>& medicalSchools();
const std::vector<std::string>& residencyPrograms();

// Names of the health system as they appear in the data.
inline const std::string kHealthSystemGroup = "Vannicor Medical Group";
inline const std::string kHealthSystemName = "Vannicor Health";

}  // namespace ps
