#pragma once

// What the system's own inputs do to the panels. The back key (Escape, the phone's back key) goes
// to the top panel shown: a battle pauses, a panel with a close, back or confirm button has it
// pressed (the menus, the settlement's 返回, the tip's 确定, the rally's 关闭), the main panel asks
// before the game closes, a question is answered 取消, the pause panel resumes, and over the card
// panel nothing happens, since a card must be chosen. Going to the background pauses a battle being
// played, so that the player comes back to a paused battle.
class SystemInput {
public:
    SystemInput() = delete;

    static void BackKey();
    static void EnteredBackground();
};
