#include "game/framework/MsgMgr.h"

#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "game/framework/MsgItem.h"
#include "game/framework/NodePool.h"
#include "game/framework/ResMgr.h"

namespace {
const std::string kToastTemplate = "MsgText";
const std::string kLongToastTemplate = "MsgTextLong";  // the same toast, staying on screen longer
}  // namespace

void MsgMgr::SetRoot(eng::Node* root) {
    *m_root = root;
}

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
    m_shown.push_back(msg);
    ResMgr::Instance().GetNodeAsyc(
        key, [rootSlot = m_root, msg, life, key](const std::shared_ptr<eng::Template>& templ) {
            if (!templ) return;
            eng::Node* root = rootSlot->get();
            if (!root) {
                eng::Log::Warning("no message root for the toast \"" + msg + "\"");
                return;
            }
            NodePool* pool = NodePool::Instance();
            eng::Node* node = pool->CreateObject(key, templ, root);
            if (!node) return;
            if (MsgItem* item = node->GetComponent<MsgItem>()) item->ShowMsg(msg);
            pool->CollectObject(node, life, true);  // toasts keep real time, also over a paused battle
        });
}

std::vector<std::string> MsgMgr::TakeShown() {
    std::vector<std::string> out;
    out.swap(m_shown);
    return out;
}
