#include "game/data/SaveNotice.h"

#include "engine/store/SettingsStore.h"
#include "game/data/Define.h"
#include "game/framework/MsgMgr.h"

void SaveNotice::Reset() {
    const eng::SettingsStore& store = eng::SettingsStore::Current();
    watched = &store;
    failed = store.GetTroubles().failed;
    replaced = store.GetTroubles().replaced;
    copyRefused = store.GetTroubles().copyRefused;
}

void SaveNotice::Watch() {
    const eng::SettingsStore& store = eng::SettingsStore::Current();
    if (watched != &store) {
        Reset();
        return;
    }
    const eng::SettingsStore::Troubles& now = store.GetTroubles();
    // A replacement or a refused copy says more than the failure that led to it.
    if (now.replaced != replaced) {
        MsgMgr::Instance().ShowLongMsg(Define::Msg_SaveReplaced);
    } else if (now.copyRefused != copyRefused) {
        MsgMgr::Instance().ShowLongMsg(Define::Msg_SaveCopyRefused);
    } else if (now.failed != failed) {
        MsgMgr::Instance().ShowMsg(Define::Msg_SaveRetrying);
    }
    failed = now.failed;
    replaced = now.replaced;
    copyRefused = now.copyRefused;
}
