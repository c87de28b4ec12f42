#pragma once

// The ordered contact list (phone numbers and e-mail addresses) of a doctor or a location.

#include <optional>
#include <string>
#include <vector>

#include "models/search_base.h"

class Doctor;
class DoctorContactInfo;
class Location;
class LocationContactInfo;

class Contact {
 public:
  // Throws std::invalid_argument("Invalid contact") with neither a number nor an address.
  Contact(std::optional<std::string> phoneNumber, std::optional<std::string> numberType,
          std::optional<std::string> emailAddress, std::optional<std::string> emailType);

  ContactType type;
  std::optional<std::string> phoneNumber;
  std::optional<std::string> numberType;
  std::optional<std::string> emailAddress;
  std::optional<std::string> emailType;

  bool isFax() const { return type == ContactType::phone && numberType == "Fax"; }
};

class Contacts {
 public:
  Contacts(const DoctorContactInfo* doctorContactInfo,
           const LocationContactInfo* locationContactInfo, int maxDisplayContacts = 3);

  std::vector<Contact> contacts;
  int maxDisplayContacts = 3;

  bool addPhoneContact(const std::optional<std::string>& number,
                       const std::optional<std::string>& label);
  bool addEmailContact(const std::optional<std::string>& address);
  bool contactExists(const Contact& contact) const;
  // All entries when they fit; else the non-fax entries cut to maxDisplayContacts.
  std::vector<Contact> displayContacts() const;
  bool empty() const { return contacts.empty(); }
};

// A doctor's list: its own contact information and that of its location (which must be
// present: throws std::runtime_error otherwise).
Contacts contactsOf(const Doctor& doctor);
Contacts contactsOf(const Location& location);

// "tel" link of a stored number: "+1" and every digit of it.
std::string telLink(const std::string& phoneNumber);
