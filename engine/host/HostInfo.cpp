// The window host's build identity, shown in the log when the window opens.
namespace eng {
const char* HostName() {
    return "SDL2";
}
}  // namespace eng
