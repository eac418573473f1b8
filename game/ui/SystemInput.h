#pragma once

// What the system's own inputs do to the panels. The back key (Escape, the phone's back key) goes
// to the top panel shown: a battle pauses, a menu panel with a close or back button closes, the
// main panel asks before the game closes, a question is answered 取消, the pause panel resumes, and
// over a card or rally panel nothing happens. Going to the background pauses a battle being played,
// so that the player comes back to a paused battle.
class SystemInput {
public:
    SystemInput() = delete;

    static void BackKey();
    static void EnteredBackground();
};
