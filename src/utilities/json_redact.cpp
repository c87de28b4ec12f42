/*
 * Replaces personal values in a copy of a JSON document with bracketed markers, leaving its keys
 * and nesting as they were. redactInto walks the tree depth first and carries two stacks: the path
 * from the root and the records that enclose the current value. kPlaces decides which objects open
 * a record, and kFields lists the paths, relative to such a record, whose values are marked. A
 * record has to be open before its members are visited, since markerAt looks a value up only in
 * the records open at that moment.
 */
#include "utilities/json_redact.h"

#include <array>
#include <string>
#include <vector>

namespace jsonredact {

namespace {

using M = Marker;

// The patient's contact lists go by the service's names ("phone") and by the names the
// client writes them under ("phone_numbers").
constexpr std::array kFields{
    // The patient.
    PersonalField{"patient", "patient_id", M::identifier},
    PersonalField{"patient", "user_name", M::identifier},
    PersonalField{"patient", "name", M::name},
    PersonalField{"patient", "dob", M::dateOfBirth},
    PersonalField{"patient", "ssn", M::identifier},
    PersonalField{"patient", "phone.*.id", M::identifier},
    PersonalField{"patient", "phone.*.phone_number", M::phone},
    PersonalField{"patient", "phone_numbers.*.id", M::identifier},
    PersonalField{"patient", "phone_numbers.*.phone_number", M::phone},
    PersonalField{"patient", "email.*.id", M::identifier},
    PersonalField{"patient", "email.*.email_address", M::email},
    PersonalField{"patient", "email_addresses.*.id", M::identifier},
    PersonalField{"patient", "email_addresses.*.email_address", M::email},
    PersonalField{"patient", "address.*.id", M::identifier},
    PersonalField{"patient", "address.*.address_line_1", M::address},
    PersonalField{"patient", "address.*.address_line_2", M::address},
    PersonalField{"patient", "address.*.city", M::address},
    PersonalField{"patient", "address.*.zip", M::address},
    PersonalField{"patient", "addresses.*.id", M::identifier},
    PersonalField{"patient", "addresses.*.address_line_1", M::address},
    PersonalField{"patient", "addresses.*.address_line_2", M::address},
    PersonalField{"patient", "addresses.*.city", M::address},
    PersonalField{"patient", "addresses.*.zip", M::address},
    PersonalField{"patient", "insurance.*.id", M::identifier},
    PersonalField{"patient", "insurance.*.member_id", M::identifier},
    PersonalField{"patient", "insurance.*.group_number", M::identifier},
    PersonalField{"patient", "insurances.*.id", M::identifier},
    PersonalField{"patient", "insurances.*.member_id", M::identifier},
    PersonalField{"patient", "insurances.*.group_number", M::identifier},
    PersonalField{"patient", "medications.*.id", M::identifier},
    PersonalField{"patient", "medications.*.prescribing_provider.id", M::identifier},
    PersonalField{"patient", "allergies.*.id", M::identifier},
    PersonalField{"patient", "allergies.*.reaction", M::freeText},
    PersonalField{"patient", "allergies.*.diagnosing_provider.id", M::identifier},
    PersonalField{"patient", "conditions.*.id", M::identifier},
    PersonalField{"patient", "conditions.*.diagnosing_provider.id", M::identifier},
    // Next of kin and emergency contacts.
    PersonalField{"relation", "id", M::identifier},
    PersonalField{"relation", "patient_id", M::identifier},
    PersonalField{"relation", "name", M::name},
    PersonalField{"relation", "phone.*.id", M::identifier},
    PersonalField{"relation", "phone.*.phone_number", M::phone},
    PersonalField{"relation", "phone_numbers.*.id", M::identifier},
    PersonalField{"relation", "phone_numbers.*.phone_number", M::phone},
    PersonalField{"relation", "email.*.id", M::identifier},
    PersonalField{"relation", "email.*.email_address", M::email},
    PersonalField{"relation", "email_addresses.*.id", M::identifier},
    PersonalField{"relation", "email_addresses.*.email_address", M::email},
    // An appointment: its doctor, location and department address are directory data.
    PersonalField{"appointment", "appointment_id", M::identifier},
    PersonalField{"appointment", "appointment_reason", M::freeText},
};

// A place counts only if the object there has the named member. For {"patient": {"patient_id": 7,
// "name": "A"}} the root lacks patient_id and opens nothing; the inner object matches the second
// row and opens a patient record at depth 1, so its name becomes "[name]".
constexpr std::array kPlaces{
    RecordPlace{"patient", "", "patient_id"},
    RecordPlace{"patient", "patient", "patient_id"},
    RecordPlace{"relation", "nok.*", "patient_id"},
    RecordPlace{"relation", "emergency_contacts.*", "patient_id"},
    RecordPlace{"relation", "patient.nok.*", "patient_id"},
    RecordPlace{"relation", "patient.emergency_contacts.*", "patient_id"},
    RecordPlace{"appointment", "appointments.*", "appointment_id"},
    RecordPlace{"appointment", "patient.appointments.*", "appointment_id"},
};

// The parts are views into `path`, so its characters must outlive them. "phone.*.id" gives
// "phone", "*", "id"; an empty path gives no parts, which matches the root.
std::vector<std::string_view> split(std::string_view path) {
  std::vector<std::string_view> parts;
  while (!path.empty()) {
    const auto dot = path.find('.');
    parts.push_back(path.substr(0, dot));
    if (dot == std::string_view::npos) break;
    path.remove_prefix(dot + 1);
  }
  return parts;
}

// A "*" stands for exactly one step, be it an array index or a member name, and the lengths must
// agree: "phone.*.id" matches phone/0/id but not phone/id.
bool matches(std::span<const std::string> at, const std::vector<std::string_view>& pattern) {
  if (at.size() != pattern.size()) return false;
  for (std::size_t i = 0; i < at.size(); ++i) {
    if (pattern[i] != "*" && pattern[i] != at[i]) return false;
  }
  return true;
}

struct OpenRecord {
  std::string_view kind;
  // For the object at nok/0 this is 2, so dropping two steps from nok/0/name leaves "name", the
  // form used in kFields.
  std::size_t depth;  // path length at the record's object
};

// Records can nest, so the outer ones are tried first and the first match wins. The returned
// pointer refers to an entry of the static kFields table and stays valid after the call.
const Marker* markerAt(const std::vector<std::string>& at, const std::vector<OpenRecord>& open) {
  for (const OpenRecord& record : open) {
    // A path no longer than the record's own is the record object itself, not a field inside it;
    // the check also keeps the subspan within bounds.
    if (at.size() <= record.depth) continue;
    const auto inside = std::span(at).subspan(record.depth);
    for (const PersonalField& field : kFields) {
      if (field.record == record.kind && matches(inside, split(field.path))) return &field.marker;
    }
  }
  return nullptr;
}

// Works down to the leaves, so a marked object keeps its shape: {"first": "A", "last": null} under
// a name field becomes {"first": "[name]", "last": null}. Numbers turn into strings; booleans and
// nulls stay as they are.
void markAll(Json& value, Marker marker) {
  if (value.is_object() || value.is_array()) {
    for (Json& child : value) markAll(child, marker);
  } else if (value.is_string() || value.is_number()) {
    value = std::string(markerText(marker));
  }
}

void redactInto(Json& value, std::vector<std::string>& at, std::vector<OpenRecord>& open) {
  // Checked before the value can open a record of its own: once a field is marked, markAll handles
  // the whole subtree and the walk stops here. Returning early leaves both stacks as they were.
  if (const Marker* marker = markerAt(at, open)) {
    markAll(value, *marker);
    return;
  }
  // Remembers how many records were open on entry, so that those opened by this value can be
  // closed again below.
  const std::size_t opened = open.size();
  if (value.is_object()) {
    for (const RecordPlace& place : kPlaces) {
      const std::vector<std::string_view> parts =
          place.path.empty() ? std::vector<std::string_view>{} : split(place.path);
      if (matches(at, parts) && value.contains(std::string(place.member)))
        open.push_back({place.record, at.size()});
    }
    for (auto it = value.begin(); it != value.end(); ++it) {
      at.push_back(it.key());
      redactInto(it.value(), at, open);
      at.pop_back();
    }
  } else if (value.is_array()) {
    for (std::size_t i = 0; i < value.size(); ++i) {
      // Indexes join the path as decimal text, which lets a "*" in the patterns cover them like a
      // member name.
      at.push_back(std::to_string(i));
      redactInto(value[i], at, open);
      at.pop_back();
    }
  }
  // Closes what this object opened, so a sibling does not inherit it: nok/1 starts with the same
  // open records as nok/0 did.
  open.resize(opened);
}

}  // namespace

// These are views of the same tables the walk uses, not copies, so a row added above shows up here
// as well.
const std::span<const PersonalField> kPersonalFields(kFields);
const std::span<const RecordPlace> kRecordPlaces(kPlaces);

std::string_view markerText(Marker marker) {
  switch (marker) {
    case Marker::name: return "[name]";
    case Marker::dateOfBirth: return "[date of birth]";
    case Marker::address: return "[address]";
    case Marker::phone: return "[phone]";
    case Marker::email: return "[e-mail]";
    case Marker::identifier: return "[identifier]";
    case Marker::freeText: return "[free text]";
  }
  // Reached only for a value that none of the cases names.
  return "[identifier]";
}

// The walk rewrites values in place, so it runs on a copy and the caller's document stays
// unchanged. It starts with an empty path, which is what lets the root itself match the place with
// the empty path.
Json redact(const Json& document) {
  Json copy = document;
  std::vector<std::string> at;
  std::vector<OpenRecord> open;
  redactInto(copy, at, open);
  return copy;
}

}  // namespace jsonredact
