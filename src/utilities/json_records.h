#pragma once

// Helpers that record readers share on top of json_access: lists of records, optional
// nested records, date-times, real lists, and the text form of any JSON value.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "utilities/date_time.h"
#include "utilities/json_access.h"

namespace jsonx {

// Each element of the list under `key` must be an object and is read by `read`; absent or
// null gives an empty list.
template <typename Reader>
auto recordList(const Json& object, std::string_view key, Reader read)
    -> std::vector<decltype(read(std::declval<const Json&>()))> {
  std::vector<decltype(read(std::declval<const Json&>()))> out;
  const Json* list = optArray(object, key);
  if (!list) return out;
  out.reserve(list->size());
  for (const Json& element : *list) {
    if (!element.is_object()) {
      throw JsonFormatError("Invalid value for \"" + std::string(key) +
                            "[]\": expected object, got " + typeName(element));
    }
    out.push_back(read(element));
  }
  return out;
}

// The object under `key` read by `read`, or none when absent or null.
template <typename Reader>
auto optRecord(const Json& object, std::string_view key, Reader read)
    -> std::optional<decltype(read(std::declval<const Json&>()))> {
  const Json* member = optObject(object, key);
  if (!member) return std::nullopt;
  return read(*member);
}

// The object under `key` read by `read`, or `read` of an empty object when absent or null.
template <typename Reader>
auto recordOrEmpty(const Json& object, std::string_view key, Reader read)
    -> decltype(read(std::declval<const Json&>())) {
  const Json* member = optObject(object, key);
  if (!member) {
    static const Json empty = Json::object();
    return read(empty);
  }
  return read(*member);
}

// ISO 8601 text parsed as a date-time; a text that does not parse is a format error.
std::optional<DateTime> optDateTime(const Json& object, std::string_view key);
// The same, also telling how the text named its zone.
std::optional<DateTime> optDateTime(const Json& object, std::string_view key, DateZone& zone);
Json dateTimeJson(const std::optional<DateTime>& value);

std::optional<std::vector<double>> optRealList(const Json& object, std::string_view key);

// Text of a value as it reads in a message or a URL: a text as is, numbers in their
// shortest form, true/false, null, lists as "[a, b]", objects as compact JSON.
std::string textForm(const Json& value);

template <typename T>
Json recordListJson(const std::vector<T>& records) {
  Json out = Json::array();
  for (const auto& record : records) out.push_back(record.toJson());
  return out;
}

template <typename T>
Json optRecordJson(const std::optional<T>& record) {
  return record ? record->toJson() : Json(nullptr);
}

}  // namespace jsonx
