#pragma once
#include <string>

namespace eng {

// The player's data folder: $XDG_DATA_HOME/shoucheng, or ~/.local/share/shoucheng when that is
// not set (an XDG_DATA_HOME that is not an absolute path is ignored). The folder is not created here.
std::string DefaultDataDir();
// The settings database in the player's data folder.
std::string DefaultSettingsPath();

}  // namespace eng
