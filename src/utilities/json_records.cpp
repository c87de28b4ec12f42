/*
 * Reads typed values out of JSON objects and turns values back into JSON or text. A member that is
 * missing comes back as none, while one of the wrong form throws JsonFormatError naming its key,
 * so callers can tell "not given" from "given wrongly".
 */
#include "utilities/json_records.h"

namespace jsonx {

std::optional<DateTime> optDateTime(const Json& object, std::string_view key) {
  DateZone zone = DateZone::local;
  return optDateTime(object, key, zone);
}

// When the member is absent, `zone` keeps the value the caller gave it, because the function
// returns before parsing.
std::optional<DateTime> optDateTime(const Json& object, std::string_view key, DateZone& zone) {
  auto text = optString(object, key);
  if (!text) return std::nullopt;
  if (auto value = DateTime::tryParse(*text, zone)) return value;
  throw JsonFormatError("Invalid value for \"" + std::string(key) +
                        "\": expected ISO 8601 date-time, got \"" + *text + "\"");
}

Json dateTimeJson(const std::optional<DateTime>& value) {
  return value ? Json(value->toIso8601String()) : Json(nullptr);
}

std::optional<std::vector<double>> optRealList(const Json& object, std::string_view key) {
  const Json* list = optArray(object, key);
  // None means no list was given; an empty list gives an engaged, empty vector.
  if (!list) return std::nullopt;
  std::vector<double> out;
  out.reserve(list->size());
  for (const Json& element : *list) {
    if (!element.is_number()) {
      throw JsonFormatError("Invalid value for \"" + std::string(key) +
                            "[]\": expected number, got " + typeName(element));
    }
    out.push_back(element.get<double>());
  }
  return out;
}

std::string textForm(const Json& value) {
  switch (value.type()) {
    case Json::value_t::string: return value.get_ref<const std::string&>();
    case Json::value_t::boolean: return value.get<bool>() ? "true" : "false";
    case Json::value_t::number_integer: return std::to_string(value.get<std::int64_t>());
    case Json::value_t::number_unsigned: return std::to_string(value.get<std::uint64_t>());
    case Json::value_t::number_float: return shortestNumber(value.get<double>());
    case Json::value_t::null: return "null";
    case Json::value_t::array: {
      std::string out = "[";
      bool first = true;
      for (const Json& element : value) {
        if (!first) out += ", ";
        first = false;
        // Recursion keeps texts inside lists unquoted, but an object inside a list is dumped as
        // JSON: ["a", {"b": "c"}] gives [a, {"b":"c"}].
        out += textForm(element);
      }
      return out + "]";
    }
    default:
      // The default error handler throws on invalid UTF-8; `replace` substitutes the bad bytes, so
      // the text can still be shown.
      return value.dump(-1, ' ', false, Json::error_handler_t::replace);
  }
}

}  // namespace jsonx
