/*
 * Fills the card panel from the offer the skill manager holds and carries the player's choice back
 * to it. Opening the panel fills the cards and raises a cover over them for a short while; a
 * chosen card closes the panel, applies its upgrade and sends the event that resumes the battle.
 * The refresh button leads through a video back to the same filling step. The skill names on the
 * cards come from the template rows that Read collects.
 */
#include "game/ui/SkillSelectPanel.h"

#include <memory>
#include <optional>
#include <string>

#include "engine/scene/FieldReader.h"
#include "game/battle/BattleMode.h"
#include "game/data/BattleKeys.h"
#include "game/data/Define.h"
#include "game/framework/ADMgr.h"
#include "game/framework/MsgEventSystem.h"
#include "game/framework/MsgMgr.h"
#include "game/framework/Rebind.h"
#include "game/framework/UIManager.h"
#include "game/skills/SkillMgr.h"
#include "game/ui/BattleScreenKeys.h"

void SkillSelectPanel::Rigister() {
    LoadSkillData();
    Rebind(freshBtn, [this] { OnLookAdv(); });
    if (eng::Node* cover = noClick.get()) cover->SetActive(true);
    // The delayed call keeps a handle instead of a pointer and asks it again when it runs, so a
    // cover destroyed in the meantime is skipped.
    eng::NodeRef cover = noClick;
    Delay(kInputGuardSeconds, [cover] {
        if (eng::Node* n = cover.get()) n->SetActive(false);
    });
}

void SkillSelectPanel::LoadSkillData() {
    const SkillMgr::Offer& offer = SkillMgr::Instance().GetSkillDatas();
    size_t i = 0;
    for (const std::shared_ptr<SkillUIData>& slot : offer) {
        if (i >= cardList.size()) break;
        CardItem* card = cardList[i++].get();
        // The index has already moved on here, so a missing card uses up its slot and the cards
        // after it still show their own.
        if (!card) continue;
        const SkillUIData* data = slot.get();
        if (!data || data->erro == 1) {
            card->GetNode()->SetActive(false);
            continue;
        }
        // An earlier offer may have hidden this card, so a filled slot has to switch it on again.
        card->GetNode()->SetActive(true);
        card->InitData(*data);
        card->CallBcak = [this](SkillType key, UpgradeType tp) { OnSkillItemClickHandler(key, tp); };
        card->UpdateIcon(data->iconName);
        card->UpdateDes(data->des);
        card->UpdateName(CardName(data->key, data->upgradeType));
    }
    // With an offer of two slots, i is 2 here and the third card is hidden.
    for (; i < cardList.size(); ++i)
        if (CardItem* card = cardList[i].get()) card->GetNode()->SetActive(false);
}

void SkillSelectPanel::OnSkillItemClickHandler(SkillType key, UpgradeType tp) {
    if (UIManager* ui = UIManager::Instance()) ui->HidePanel(GetNode()->Name());
    // The upgrade is applied before the event goes out, so the listeners that resume the battle
    // find it in place.
    SkillMgr::Instance().UpdateSkill(key, tp);
    MsgEventSystem::Dispatch(BattleKeys::Event_GetBackBattle);
    for (const eng::Ref<CardItem>& card : cardList)
        if (CardItem* c = card.get()) c->OnReSet();
}

void SkillSelectPanel::OnLookAdv() {
    // The daily battle is the same for everyone: its offers are not drawn again for a video.
    if (BattleMode::Kind() == BattleModeKind::Daily) {
        MsgMgr::Instance().ShowMsg(BattleScreenKeys::Msg_NoExtrasInDaily);
        return;
    }
    ADMgr& ads = ADMgr::Instance();
    ads.Release();
    // The video can outlast the panel; the handle then gives null and nothing is filled.
    eng::Ref<SkillSelectPanel> self(this);
    ads.RegisterAdVideoEndEvent([self] {
        if (SkillSelectPanel* panel = self.get()) panel->LoadSkillData();
    });
    ads.RegisterAdVideoPlayFailEvent([] { MsgMgr::Instance().ShowMsg(BattleScreenKeys::Msg_NoReward); });
    ads.PlayAdv();
}

void SkillSelectPanel::UnRigister() {
    for (const eng::Ref<CardItem>& card : cardList)
        if (CardItem* c = card.get()) c->CallBcak = nullptr;
}

std::string SkillSelectPanel::CardName(SkillType skill, UpgradeType upgrade) const {
    for (const SkillName& row : skillNames)
        if (row.skill == skill)
            return upgrade == UpgradeType::GetSkill ? row.name + "\n" + row.effect : row.name;
    return {};
}

void SkillSelectPanel::Read(eng::FieldReader& r) {
    r.ComponentRef("freshBtn", freshBtn);
    r.NodeRefField("noClick", noClick);
    std::vector<std::string> cards;
    if (r.Read("cardList", cards) && cards.size() != kCardCount)
        r.Fail("cardList", "the panel has exactly three cards");
    r.ComponentRefs("cardList", cardList);
    // Rows in the data replace the present ones instead of joining them; without the field the
    // present ones stay.
    if (r.Has("skillNames")) skillNames.clear();
    for (const std::unique_ptr<eng::FieldReader>& row : r.Objects("skillNames")) {
        SkillName entry;
        std::string skill;
        row->Read("skill", skill);
        row->Read("name", entry.name);
        row->Read("effect", entry.effect);
        std::optional<SkillType> type = SkillTypeFromName(skill);
        if (!type) {
            row->Fail("skill", "\"" + skill + "\" is no skill (Lei, Feng, Tu, Bing, Huo)");
            continue;
        }
        if (entry.name.empty()) row->Fail("name", "every skill row names its skill");
        entry.skill = *type;
        skillNames.push_back(std::move(entry));
    }
}
