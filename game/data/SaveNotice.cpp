#include "game/data/SaveNotice.h"

#include <string>

#include "engine/store/SettingsStore.h"
#include "game/data/Define.h"
#include "game/framework/MsgMgr.h"

void SaveNotice::Reset() {
    const eng::SettingsStore& store = eng::SettingsStore::Current();
    watched = &store;
    failed = store.GetTroubles().failed;
    replaced = store.GetTroubles().replaced;
    copyRefused = store.GetTroubles().copyRefused;
    paidThisFrame = paidBeforeCommit = false;
}

void SaveNotice::Watch() {
    const eng::SettingsStore& store = eng::SettingsStore::Current();
    if (watched != &store) {
        Reset();
        return;
    }
    const eng::SettingsStore::Troubles& now = store.GetTroubles();
    bool paymentWaits = paidBeforeCommit && store.GetHealth() != eng::SettingsStore::Health::Written;
    // A replacement or a refused copy says more than the failure that led to it.
    const std::string* text = now.replaced != replaced               ? &Define::Msg_SaveReplaced
                              : now.copyRefused != copyRefused       ? &Define::Msg_SaveCopyRefused
                              : now.failed != failed || paymentWaits ? &Define::Msg_SaveRetrying
                                                                     : nullptr;
    if (text == &Define::Msg_SaveRetrying)
        MsgMgr::Instance().ShowMsg(*text);
    else if (text)
        MsgMgr::Instance().ShowLongMsg(*text);
    failed = now.failed;
    replaced = now.replaced;
    copyRefused = now.copyRefused;
    // Once told, the player knows of everything that waits; otherwise a payment of this frame is
    // judged at the next look, once its commit has been tried.
    paidBeforeCommit = !text && paidThisFrame;
    paidThisFrame = false;
}
