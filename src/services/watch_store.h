#pragma once

// The earlier-time watches kept between runs, in the Qt settings file, one list per
// account. Only identifiers and dates are written; the account is named by a hash of the
// patient's identifier, never by the patient's name or e-mail.

#include <string>
#include <vector>

#include "models/earlier_time_watch.h"

namespace watch_store {

// "watches/{first 16 hex digits of SHA-256(patientId)}"
std::string accountKey(const std::string& patientId);
// The account's watches; entries that do not read are skipped with a warning.
std::vector<EarlierTimeWatch> load(const std::string& accountKey);
void save(const std::string& accountKey, const std::vector<EarlierTimeWatch>& watches);
void remove(const std::string& accountKey);

}  // namespace watch_store
