/*
 * Turns a message into a pooled toast: the public calls pick a lifetime and a template, and Show
 * requests that template, takes a node from NodePool, fills its MsgItem and books its return. The
 * template may arrive in a later frame, so the callback holds copies of the text, lifetime and
 * key.
 */
#include "game/framework/MsgMgr.h"

#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "game/battle/GameLogic.h"
#include "game/framework/MsgItem.h"
#include "game/framework/NodePool.h"
#include "game/framework/ResMgr.h"

namespace {
const std::string kToastTemplate = "MsgText";
const std::string kLongToastTemplate = "MsgTextLong";  // the same toast, staying on screen longer
}  // namespace

void MsgMgr::ShowMsg(const std::string& msg) {
    ShowMsgFor(msg, kToastLife);
}

void MsgMgr::ShowMsgFor(const std::string& msg, float life) {
    Show(msg, life, kToastTemplate);
}

void MsgMgr::ShowLongMsg(const std::string& msg) {
    Show(msg, kLongToastLife, kLongToastTemplate);
}

void MsgMgr::Show(const std::string& msg, float life, const std::string& key) {
    // Recorded before the template is requested, so TakeShown also reports texts whose toast could
    // not be made.
    m_shown.push_back(msg);
    ResMgr::Instance().GetNodeAsyc(key, [msg, life, key](std::shared_ptr<eng::Template> templ) {
        if (!templ) return;
        GameLogic* logic = GameLogic::Instance();
        // Looked up when the template arrives, since the root may have changed since the request.
        eng::Node* root = logic ? logic->messgeRoot.get() : nullptr;
        if (!root) {
            eng::Log::Warning("no message root for the toast \"" + msg + "\"");
            return;
        }
        NodePool* pool = NodePool::Instance();
        eng::Node* node = pool->CreateObject(key, templ, root);
        if (!node) return;
        if (MsgItem* item = node->GetComponent<MsgItem>()) item->ShowMsg(msg);
        pool->CollectObject(node, life);
    });
}

std::vector<std::string> MsgMgr::TakeShown() {
    std::vector<std::string> out;
    // The swap leaves m_shown empty, so each recorded text is handed out once.
    out.swap(m_shown);
    return out;
}
