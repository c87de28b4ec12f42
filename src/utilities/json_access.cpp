/*
 * Reads typed values out of JSON objects and reports problems as JsonFormatError. The opt
 * functions look a key up with find, which treats an absent key and a null alike, and return an
 * empty result for both; a value of another type throws. The req functions call their opt
 * counterpart and turn the empty result into an error. Returned pointers and references lead into
 * the caller's JSON, so they hold only while it lives and is not changed.
 */
#include "utilities/json_access.h"

#include <charconv>

namespace jsonx {

namespace {

// Never returns, so callers can go on to read the value without a branch. A string under "id" read
// as an integer gives: Invalid value for "id": expected integer, got string.
[[noreturn]] void wrongType(std::string_view key, std::string_view expected, const Json& value) {
  throw JsonFormatError("Invalid value for \"" + std::string(key) + "\": expected " +
                        std::string(expected) + ", got " + typeName(value));
}

[[noreturn]] void missing(std::string_view key) {
  throw JsonFormatError("Missing required key \"" + std::string(key) + "\"");
}

}  // namespace

std::string typeName(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::object: return "object";
    case Json::value_t::array: return "list";
    case Json::value_t::string: return "string";
    case Json::value_t::boolean: return "boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "integer";
    case Json::value_t::number_float: return "real";
    default: return "unknown";
  }
}

void requireObject(const Json& value, std::string_view what) {
  if (!value.is_object()) {
    throw JsonFormatError("Invalid " + std::string(what) + ": expected object, got " +
                          typeName(value));
  }
}

// Throws for anything but an object; otherwise a list would look like an object that lacks the
// key.
const Json* find(const Json& object, std::string_view key) {
  requireObject(object, "record");
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return nullptr;
  return &*it;
}

// The object test comes first so that find cannot throw here; a list or a number gives false.
bool has(const Json& object, std::string_view key) {
  return object.is_object() && find(object, key) != nullptr;
}

std::optional<std::string> optString(const Json& object, std::string_view key) {
  const Json* v = find(object, key);
  if (!v) return std::nullopt;
  if (!v->is_string()) wrongType(key, "string", *v);
  return v->get<std::string>();
}

std::string reqString(const Json& object, std::string_view key) {
  auto v = optString(object, key);
  if (!v) missing(key);
  return *v;
}

std::optional<std::int64_t> optInt(const Json& object, std::string_view key) {
  const Json* v = find(object, key);
  if (!v) return std::nullopt;
  // The JSON library keeps parsed non-negative integers as unsigned. One above INT64_MAX, such as
  // 9223372036854775808, is refused because the cast would turn it negative.
  if (v->is_number_unsigned()) {
    auto u = v->get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(INT64_MAX)) wrongType(key, "integer in range", *v);
    return static_cast<std::int64_t>(u);
  }
  // Reals are refused even when whole, so 5.0 is an error here.
  if (!v->is_number_integer()) wrongType(key, "integer", *v);
  return v->get<std::int64_t>();
}

std::int64_t reqInt(const Json& object, std::string_view key) {
  auto v = optInt(object, key);
  if (!v) missing(key);
  return *v;
}

std::optional<double> optReal(const Json& object, std::string_view key) {
  const Json* v = find(object, key);
  if (!v) return std::nullopt;
  // Integers are accepted as well: 5 is read as 5.0.
  if (!v->is_number()) wrongType(key, "number", *v);
  return v->get<double>();
}

double reqReal(const Json& object, std::string_view key) {
  auto v = optReal(object, key);
  if (!v) missing(key);
  return *v;
}

std::optional<bool> optBool(const Json& object, std::string_view key) {
  const Json* v = find(object, key);
  if (!v) return std::nullopt;
  if (!v->is_boolean()) wrongType(key, "boolean", *v);
  return v->get<bool>();
}

bool reqBool(const Json& object, std::string_view key) {
  auto v = optBool(object, key);
  if (!v) missing(key);
  return *v;
}

std::optional<std::vector<std::string>> optStringList(const Json& object, std::string_view key) {
  const Json* v = find(object, key);
  if (!v) return std::nullopt;
  if (!v->is_array()) wrongType(key, "list", *v);
  std::vector<std::string> out;
  out.reserve(v->size());
  for (const auto& element : *v) {
    // One wrong element fails the whole list, and the error names the key with "[]" added, such as
    // "tags[]".
    if (!element.is_string()) wrongType(std::string(key) + "[]", "string", element);
    out.push_back(element.get<std::string>());
  }
  return out;
}

// Absent and empty lists look the same here; optStringList tells them apart.
std::vector<std::string> stringList(const Json& object, std::string_view key) {
  auto v = optStringList(object, key);
  return v ? std::move(*v) : std::vector<std::string>{};
}

const Json* optObject(const Json& object, std::string_view key) {
  const Json* v = find(object, key);
  if (v && !v->is_object()) wrongType(key, "object", *v);
  return v;
}

const Json& reqObject(const Json& object, std::string_view key) {
  const Json* v = optObject(object, key);
  // missing() does not return, so the pointer is not null when dereferenced below.
  if (!v) missing(key);
  return *v;
}

const Json* optArray(const Json& object, std::string_view key) {
  const Json* v = find(object, key);
  if (v && !v->is_array()) wrongType(key, "list", *v);
  return v;
}

const Json& reqArray(const Json& object, std::string_view key) {
  const Json* v = optArray(object, key);
  if (!v) missing(key);
  return *v;
}

Json stringListJson(const std::vector<std::string>& values) {
  // Starting from an array makes an empty vector come out as [], whereas a default Json value is
  // null.
  Json out = Json::array();
  for (const auto& v : values) out.push_back(v);
  return out;
}

std::string shortestNumber(double value) {
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

}  // namespace jsonx
