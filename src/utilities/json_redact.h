#pragma once

// Copies of screen data that are safe to pass on: the values of a patient's personal
// fields are replaced by a marker of their kind ("[name]", "[phone]", ...). The doctors'
// and locations' public directory data stays as it is.
//
// `kPersonalFields` is the one list of those fields, by record kind; `kRecordPlaces` says
// where each record kind sits in the documents the screens show (the patient as the
// service sends it, as the client writes it, its relations and its appointments).

#include <span>
#include <string_view>

#include "utilities/json_access.h"

namespace jsonredact {

enum class Marker { name, dateOfBirth, address, phone, email, identifier, freeText };

// "[name]", "[date of birth]", "[address]", "[phone]", "[e-mail]", "[identifier]",
// "[free text]".
std::string_view markerText(Marker marker);

struct PersonalField {
  std::string_view record;  // record kind
  std::string_view path;    // inside the record: member names, "*" for any element
  Marker marker;
};

struct RecordPlace {
  std::string_view record;
  std::string_view path;  // from the document's root, same form; "" for the root itself
  std::string_view member;  // an object there is this record only when it has this member
};

extern const std::span<const PersonalField> kPersonalFields;
extern const std::span<const RecordPlace> kRecordPlaces;

// The document with every personal value (text or number; a nested object or list wholly)
// replaced by its marker. Nulls and booleans stay. Redacting twice changes nothing more.
Json redact(const Json& document);

}  // namespace jsonredact
