#pragma once
#include <string>

namespace eng {

// The game's font file "fonts/text.ttf" under the asset roots (the build cuts it down to the
// characters the game shows).
inline constexpr const char* kGameFont = "fonts/text.ttf";

// Finds the font: the SC_FONT setting when given, else the game's own font among its assets. A
// developer's tree without it falls back, with a warning, on the system's WenQuanYi Micro Hei
// (through fontconfig, else its usual Debian path). Empty when none is found.
std::string LocateFont();

}  // namespace eng
