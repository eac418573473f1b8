/*
 * Offers the rally and carries it out. Rigister fetches the battle panel and sets the look of the
 * buy and video buttons; a purchase and a finished video both end in Rally, which raises the
 * damage, lights the glow, sets isGuwu on the battle panel and hides this one. Rally and OnClose
 * both dispatch Event_GetBackBattle after hiding the panel.
 */
#include "game/ui/HeartenPanel.h"

#include <memory>
#include <string>

#include "engine/base/Format.h"
#include "engine/scene/FieldReader.h"
#include "engine/ui/Label.h"
#include "game/data/BattleKeys.h"
#include "game/data/DataSave.h"
#include "game/data/Define.h"
#include "game/data/SkillData.h"
#include "game/framework/ADMgr.h"
#include "game/framework/BehaviourExt.h"
#include "game/framework/MsgEventSystem.h"
#include "game/framework/MsgMgr.h"
#include "game/framework/Rebind.h"
#include "game/framework/UIManager.h"
#include "game/skills/ISkill.h"
#include "game/skills/SkillMgr.h"
#include "game/ui/BattlePanel.h"
#include "game/ui/BattleScreenKeys.h"
#include "game/ui/ButtonLook.h"

namespace {

// The 5 is kPrice written out, so both have to change together.
const std::string kGemstoneText = "({0}/5)";
const std::string kButtonText = "Text";

}  // namespace

void HeartenPanel::Rigister() {
    UIManager* ui = UIManager::Instance();
    battlePanel = ui ? ui->GetPanelComponent<BattlePanel>(Define::Panel_Battle) : nullptr;

    eng::Node* textNode = buyBtn ? buyBtn->GetNode()->FindChild(kButtonText) : nullptr;
    if (auto* label = textNode ? textNode->GetComponent<eng::Label>() : nullptr)
        label->SetText(eng::FormatText(kGemstoneText, DataSave::Gemstone()));

    // Once isGuwu is set, both buttons turn Unusable, whatever gemstones are held. Before that, 3
    // gemstones make buyBtn Refusing, while advBtn, which costs none, stays Usable.
    bool canRally = !(battlePanel && battlePanel->isGuwu);
    bool canPay = DataSave::Gemstone() >= kPrice;
    ButtonLook::Apply(buyBtn, !canRally ? ButtonState::Unusable
                              : canPay  ? ButtonState::Usable
                                        : ButtonState::Refusing);
    ButtonLook::Apply(advBtn, canRally ? ButtonState::Usable : ButtonState::Unusable);

    Rebind(closeBtn, [this] { OnClose(); });
    Rebind(buyBtn, [this] { OnBuy(); });
    Rebind(advBtn, [this] { OnLookAdv(); });
}

void HeartenPanel::ShowBuff() {
    if (BattlePanel* panel = battlePanel.get()) panel->SetPlayerBuff(true);
}

void HeartenPanel::OnClose() {
    if (UIManager* ui = UIManager::Instance()) ui->HidePanel(BattleScreenKeys::Panel_Hearten);
    MsgEventSystem::Dispatch(BattleKeys::Event_GetBackBattle);
}

void HeartenPanel::OnBuy() {
    // A Refusing button still takes taps, so the shortage is answered here: with 4 gemstones only
    // the toast appears and nothing is spent.
    if (DataSave::Gemstone() < kPrice) {
        MsgMgr::Instance().ShowMsg(BattleScreenKeys::Msg_NoGemstone);
        return;
    }
    DataSave::SetGemstone(DataSave::Gemstone() - kPrice);
    Rally();
}

void HeartenPanel::OnLookAdv() {
    ADMgr& ads = ADMgr::Instance();
    ads.Release();
    // The panel may be gone when the video ends, so the callback holds a Ref and checks it then
    // instead of using this.
    eng::Ref<HeartenPanel> self(this);
    ads.RegisterAdVideoEndEvent([self] {
        if (HeartenPanel* panel = self.get()) panel->Rally();
    });
    ads.RegisterAdVideoPlayFailEvent([] { MsgMgr::Instance().ShowMsg(BattleScreenKeys::Msg_NoReward); });
    ads.PlayAdv();
}

void HeartenPanel::Rally() {
    if (std::shared_ptr<ISkill> basic = SkillMgr::Instance().GetSkill(SkillType::PuGong)) {
        // Written through the pointer into the skill's data: an att of 10 becomes 20.
        if (std::shared_ptr<SkillData> data = basic->_data()) data->att = data->att + data->att;
    }
    // The panel is hidden below, which would stop a wait of its own: the panel manager, which
    // lives as long as the scene, keeps the toast's time.
    BehaviourExt::Delay(UIManager::Instance(), kToastDelay,
                        [] { MsgMgr::Instance().ShowMsg(BattleScreenKeys::Msg_Rallied); });
    ShowBuff();
    // Kept on the battle panel, where the next opening reads it to disable both offers.
    if (BattlePanel* panel = battlePanel.get()) panel->isGuwu = true;
    if (UIManager* ui = UIManager::Instance()) ui->HidePanel(BattleScreenKeys::Panel_Hearten);
    MsgEventSystem::Dispatch(BattleKeys::Event_GetBackBattle);
}

void HeartenPanel::Read(eng::FieldReader& r) {
    r.ComponentRef("closeBtn", closeBtn);
    r.ComponentRef("buyBtn", buyBtn);
    r.ComponentRef("advBtn", advBtn);
}
