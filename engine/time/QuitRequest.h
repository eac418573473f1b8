#pragma once

namespace eng {

// The game's own wish to end the run (a 退出 button). The host that runs the frames takes it at
// the end of the frame and leaves through its quit path, which saves the player's progress.
class QuitRequest {
public:
    static void Request() { s_pending = true; }
    static bool Pending() { return s_pending; }
    // True once per request: the host that takes it is the one that quits.
    static bool Take();

private:
    static inline bool s_pending = false;
};

}  // namespace eng
