#pragma once
#include <string>
#include <vector>

#include "game/framework/Singleton.h"

namespace eng {
class Node;
}

// Shows short toast messages from the pooled template "MsgText" under the game's message root,
// each for 1.55 seconds; several can be on screen at once.
class MsgMgr : public Singleton<MsgMgr> {
public:
    static constexpr float kToastLife = 1.55f;
    static constexpr float kLongToastLife = 5.0f;

    void ShowMsg(const std::string& msg);
    // The same with another life on screen (the main panel's refusal lasts 0.8 s).
    void ShowMsgFor(const std::string& msg, float life);
    // A message the player must have time to read: the toast "MsgTextLong", for 5 seconds.
    void ShowLongMsg(const std::string& msg);

    // Every text shown since the last call, in order (automation and tests).
    std::vector<std::string> TakeShown();

private:
    void Show(const std::string& msg, float life, const std::string& templateKey);

    std::vector<std::string> m_shown;
};
