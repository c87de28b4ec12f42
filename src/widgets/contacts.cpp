#include "widgets/contacts.h"

#include <QCoreApplication>
#include <cctype>
#include <stdexcept>

#include "models/doctor.h"
#include "models/location.h"

Contact::Contact(std::optional<std::string> phone, std::optional<std::string> numberLabel,
                 std::optional<std::string> email, std::optional<std::string> emailLabel)
    : type(phone ? ContactType::phone : ContactType::email),
      phoneNumber(std::move(phone)),
      numberType(std::move(numberLabel)),
      emailAddress(std::move(email)),
      emailType(std::move(emailLabel)) {
  // Tests the members, since the parameters have been moved from by now. With both a number and an
  // address the type is phone.
  if (!phoneNumber && !emailAddress) throw std::invalid_argument("Invalid contact");
}

Contacts::Contacts(const DoctorContactInfo* doctor, const LocationContactInfo* location,
                   int maxDisplay)
    : maxDisplayContacts(maxDisplay) {
  if (doctor) {
    addPhoneContact(doctor->phoneNumber, QCoreApplication::translate("Contacts", "Primary").toStdString());
    addPhoneContact(doctor->phoneNumberAlt, doctor->phoneNumberAltType);
    addPhoneContact(doctor->providerPhoneNumber, QCoreApplication::translate("Contacts", "Doctor Office").toStdString());
    addPhoneContact(doctor->faxNumber, QCoreApplication::translate("Contacts", "Fax").toStdString());
  }
  if (location) {
    addPhoneContact(location->phoneNumber, QCoreApplication::translate("Contacts", "Primary").toStdString());
    addPhoneContact(location->locationPhoneNumber, QCoreApplication::translate("Contacts", "Location").toStdString());
    addPhoneContact(location->officePhoneNumber, QCoreApplication::translate("Contacts", "Office").toStdString());
    addPhoneContact(location->faxNumber, QCoreApplication::translate("Contacts", "Fax").toStdString());
    addEmailContact(location->emailAddress);
  }
}

bool Contacts::contactExists(const Contact& contact) const {
  for (const Contact& existing : contacts) {
    if (existing.type != contact.type) continue;
    // Labels are not compared, so a fax number equal to a listed phone number counts as a
    // duplicate.
    if (contact.type == ContactType::phone && existing.phoneNumber == contact.phoneNumber) {
      return true;
    }
    if (contact.type == ContactType::email && existing.emailAddress == contact.emailAddress) {
      return true;
    }
  }
  return false;
}

bool Contacts::addPhoneContact(const std::optional<std::string>& number,
                               const std::optional<std::string>& label) {
  // A number without a label is skipped too, which can happen with the alternate number, whose
  // label comes from the data.
  if (!number || !label) return false;
  Contact contact(number, label, std::nullopt, std::nullopt);
  if (contactExists(contact)) return false;
  contacts.push_back(std::move(contact));
  return true;
}

bool Contacts::addEmailContact(const std::optional<std::string>& address) {
  if (!address) return false;
  Contact contact(std::nullopt, std::nullopt, address, QCoreApplication::translate("Contacts", "E-Mail").toStdString());
  if (contactExists(contact)) return false;
  contacts.push_back(std::move(contact));
  return true;
}

std::vector<Contact> Contacts::displayContacts() const {
  // When everything fits, fax entries are included. Otherwise they are passed over without using
  // up a place: phone, fax, phone, phone, e-mail with a limit of 3 gives the three phones.
  if (maxDisplayContacts >= static_cast<int>(contacts.size())) return contacts;
  std::vector<Contact> shown;
  for (const Contact& contact : contacts) {
    if (contact.isFax()) continue;
    if (static_cast<int>(shown.size()) >= maxDisplayContacts) break;
    shown.push_back(contact);
  }
  return shown;
}

Contacts contactsOf(const Doctor& doctor) {
  // The location is dereferenced on the next line, so a doctor without one has to be stopped here.
  if (!doctor.location) throw std::runtime_error("Doctor location not loaded");
  return Contacts(&doctor.contactInfo, &doctor.location->contactInfo);
}

Contacts contactsOf(const Location& location) { return Contacts(nullptr, &location.contactInfo); }

std::string telLink(const std::string& phoneNumber) {
  std::string digits;
  for (char c : phoneNumber) {
    // isdigit() is undefined for negative values, which a plain char can hold, hence the cast.
    // Spaces, brackets and dashes drop out.
    if (std::isdigit(static_cast<unsigned char>(c))) digits += c;
  }
  return "tel:+1" + digits;
}
