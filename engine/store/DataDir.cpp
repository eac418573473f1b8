/*
 * Builds the data folder path from the environment, falling back to the user database for the home
 * folder, and puts the settings file name under it.
 */
#include "engine/store/DataDir.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace eng {
namespace {

constexpr const char* kGameFolder = "shoucheng";
constexpr const char* kSettingsFile = "settings.db";

std::filesystem::path HomeDir() {
    // An empty HOME counts as unset, so the lookup goes on to the account's entry and then to the
    // working directory.
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    std::error_code ec;
    return std::filesystem::current_path(ec);
}

}  // namespace

std::string DefaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg && std::filesystem::path(xdg).is_absolute())
        return (std::filesystem::path(xdg) / kGameFolder).string();
    return (HomeDir() / ".local" / "share" / kGameFolder).string();
}

std::string DefaultSettingsPath() {
    return (std::filesystem::path(DefaultDataDir()) / kSettingsFile).string();
}

}  // namespace eng
