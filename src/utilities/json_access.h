#pragma once

// Typed access to decoded JSON with the record readers' rules:
// - opt*: an absent key or a JSON null gives none; any other wrong type is a format error;
// - req*: absent, null or wrong type are format errors;
// - reals accept integers; integers do not accept reals;
// - string lists are copied element by element, a non-string element is a format error.
// Every record reader goes through these so the rules live in one place.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

using Json = nlohmann::ordered_json;

// Failure of a record reader; what() is the message shown or logged.
class JsonFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace jsonx {

// Name of a JSON value's type for messages ("string", "number", "object", ...).
std::string typeName(const Json& value);

// The member, or nullptr when absent or null. Throws when `object` is not an object.
const Json* find(const Json& object, std::string_view key);
bool has(const Json& object, std::string_view key);  // present and not null

void requireObject(const Json& value, std::string_view what);

std::optional<std::string> optString(const Json& object, std::string_view key);
std::string reqString(const Json& object, std::string_view key);

std::optional<std::int64_t> optInt(const Json& object, std::string_view key);
std::int64_t reqInt(const Json& object, std::string_view key);

std::optional<double> optReal(const Json& object, std::string_view key);
double reqReal(const Json& object, std::string_view key);

std::optional<bool> optBool(const Json& object, std::string_view key);
bool reqBool(const Json& object, std::string_view key);

// Absent or null gives an empty list.
std::vector<std::string> stringList(const Json& object, std::string_view key);
std::optional<std::vector<std::string>> optStringList(const Json& object, std::string_view key);

// Object/array members: nullptr when absent or null, format error when of another type.
const Json* optObject(const Json& object, std::string_view key);
const Json& reqObject(const Json& object, std::string_view key);
const Json* optArray(const Json& object, std::string_view key);
const Json& reqArray(const Json& object, std::string_view key);

// Helpers for writers: none becomes JSON null.
template <typename T>
Json orNull(const std::optional<T>& value) {
  return value ? Json(*value) : Json(nullptr);
}
Json stringListJson(const std::vector<std::string>& values);

// Shortest decimal text that reads back as the same double (-118.18131 stays -118.18131).
std::string shortestNumber(double value);

}  // namespace jsonx
