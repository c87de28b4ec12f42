#pragma once

#include <optional>
#include <string>
#include <string_view>

// Decodes base64url text ("-" and "_" alphabet, "=" padding accepted). None on bad input.
std::optional<std::string> decodeBase64Url(std::string_view text);
std::string encodeBase64Url(std::string_view bytes);  // without padding
