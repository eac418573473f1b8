#pragma once
#include <string>

namespace eng {

// Finds the CJK font: the SC_FONT setting when given, else WenQuanYi Micro Hei through fontconfig,
// else its usual Debian path. Empty when none is found.
std::string LocateFont();

}  // namespace eng
