#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Object.h"
#include "game/framework/Singleton.h"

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

    // The node toasts are shown under: the battle's message root, handed over when the battle
    // starts. Without a live root a toast is logged and not shown.
    void SetRoot(eng::Node* root);

    // Every text shown since the last call, in order (automation and tests).
    std::vector<std::string> TakeShown();

private:
    void Show(const std::string& msg, float life, const std::string& templateKey);

    // Shared with the loads in flight, which read it when they complete, even after this manager.
    std::shared_ptr<eng::NodeRef> m_root = std::make_shared<eng::NodeRef>();
    std::vector<std::string> m_shown;
};
