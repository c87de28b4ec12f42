/*
 * Filters the text to digits in one pass, then cuts them into groups: "+1 (555) 010-1234" becomes
 * "5550101234", then "555-010-1234".
 */
#include "models/phone_formatter.h"

std::string PhoneFormatter::formatPhoneNumber(std::string_view text) {
  std::string digits;
  digits.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+' && i + 1 < text.size() && text[i + 1] == '1') {
      // Steps over the 1 so that it isn't collected as a digit.
      ++i;
      continue;
    }
    if (text[i] >= '0' && text[i] <= '9') digits.push_back(text[i]);
  }
  if (digits.size() < 6) return digits;
  return digits.substr(0, 3) + "-" + digits.substr(3, 3) + "-" + digits.substr(6);
}
