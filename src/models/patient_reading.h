#pragma once

// Shared steps of the patient record readers: a record that fails part-way keeps what it
// read and logs "Error parsing {Record}"; a list that fails keeps what it appended and logs
// "Error parsing {Wrapper}".

#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "utilities/app_log.h"
#include "utilities/json_access.h"

namespace patient_reading {

// Runs `read` and logs a failure under the record's name instead of passing it on; gives
// the failure's text (which names the key), or none when the record was read in full.
template <typename Read>
std::optional<std::string> readPartially(const char* recordName, Read&& read) {
  try {
    read();
  } catch (const std::exception& error) {
    clog.exceptionError(std::string("Error parsing ") + recordName, error);
    return std::string(error.what());
  }
  return std::nullopt;
}

// Appends each element read by `read`, then runs `sort`; a failure of either stops there
// and is logged under the list's name.
template <typename Record, typename Read, typename Sort>
void readList(const char* wrapperName, const Json& list, std::vector<Record>& out, Read&& read,
              Sort&& sort) {
  readPartially(wrapperName, [&] {
    if (list.is_null()) return;
    if (!list.is_array()) throw JsonFormatError("Invalid list: got " + jsonx::typeName(list));
    for (const Json& element : list) {
      jsonx::requireObject(element, "list element");
      out.push_back(read(element));
    }
    sort();
  });
}

// The list under `key`, or null when absent or null; anything but a list is a format error.
inline const Json& listOrNull(const Json& object, const char* key) {
  static const Json null = nullptr;
  const Json* list = jsonx::optArray(object, key);
  return list ? *list : null;
}

}  // namespace patient_reading
