#pragma once

#include <string>
#include <string_view>

class PhoneFormatter {
 public:
  // Drops every "+1" and every non-digit, then writes ddd-ddd-rest. Fewer than six digits
  // are shown unchanged (digits only).
  static std::string formatPhoneNumber(std::string_view text);
};
