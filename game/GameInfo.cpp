// The game's name and version, shown on the loading screen and in the log.
namespace game {
const char* GameTitle() {
    return "守城";
}
const char* GameVersion() {
    return "0.1";
}
}  // namespace game
