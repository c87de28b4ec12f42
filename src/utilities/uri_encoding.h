#pragma once

// Percent-encoding of a URI component: letters, digits and - _ . ! ~ * ' ( ) stay, every
// other byte of the UTF-8 text becomes %XX (upper-case hex).

#include <string>
#include <string_view>

std::string encodeUriComponent(std::string_view text);
