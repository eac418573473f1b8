#include "game/ui/FirstBattleHints.h"

#include <algorithm>

#include "engine/store/SettingsStore.h"
#include "game/battle/Agent.h"
#include "game/battle/EnemyMgr.h"
#include "game/battle/GameLogic.h"
#include "game/data/DataSave.h"
#include "game/data/Define.h"
#include "game/data/SkillData.h"
#include "game/enemies/BaseEnemy.h"
#include "game/framework/UIManager.h"
#include "game/skills/ISkill.h"
#include "game/skills/SkillMgr.h"
#include "game/ui/BattlePause.h"
#include "game/ui/BattleScreenKeys.h"
#include "game/ui/HintPanel.h"

namespace {

constexpr int kHintLevel = 1;

// In the order they are looked at: the card offer first, as it pauses the battle.
const std::string* const kHints[] = {&FirstBattleHints::Hint_FirstCard, &FirstBattleHints::Hint_RageFull,
                                     &FirstBattleHints::Hint_TapEnemy};

// An enemy stands within the basic attack's reach above the firing point, as automatic fire measures.
bool EnemyInReach() {
    GameLogic* logic = GameLogic::Instance();
    eng::Node* arrowRoot = logic ? logic->arrowRoot.get() : nullptr;
    std::shared_ptr<ISkill> attack = SkillMgr::Instance().GetSkill(SkillType::PuGong);
    std::shared_ptr<SkillData> data = attack ? attack->_data() : nullptr;
    if (!arrowRoot || !data) return false;
    float reach = arrowRoot->LocalPosition().y + data->range;
    const auto& enemies = EnemyMgr::Instance().GetList();
    return std::any_of(enemies.begin(), enemies.end(), [reach](const auto& enemy) {
        return enemy && enemy->Self() && enemy->CurrHp() > 0 && enemy->LocalPos().y <= reach;
    });
}

}  // namespace

std::string FirstBattleHints::StoreKey(const std::string& id) {
    return "hintSeen." + id;
}

bool FirstBattleHints::Seen(const std::string& id) {
    return eng::SettingsStore::Current().GetInt(StoreKey(id), 0) != 0;
}

void FirstBattleHints::SetAllSeen(bool seen) {
    eng::SettingsStore& store = eng::SettingsStore::Current();
    for (const std::string* id : kHints) {
        if (seen)
            store.SetInt(StoreKey(*id), 1);
        else
            store.DeleteKey(StoreKey(*id));
    }
}

void FirstBattleHints::OnEnable() {
    m_anyPending = false;
    for (size_t i = 0; i < m_pending.size(); ++i) {
        m_pending[i] = !Seen(*kHints[i]);
        m_anyPending = m_anyPending || m_pending[i];
    }
}

void FirstBattleHints::Update() {
    if (!m_anyPending || BattlePause::Instance().Held()) return;
    UIManager* ui = UIManager::Instance();
    if (!ui || ui->GetPanelActive(BattleScreenKeys::Panel_Hint)) return;
    GameLogic* logic = GameLogic::Instance();
    if (logic && logic->agent && logic->agent->IsBattleOver()) return;
    for (size_t i = 0; i < m_pending.size(); ++i) {
        if (m_pending[i] && Due(i)) {
            Show(i);
            return;
        }
    }
}

bool FirstBattleHints::Due(size_t hint) {
    UIManager* ui = UIManager::Instance();
    bool cards = ui && ui->GetPanelActive(Define::Panel_SkillSelect);
    const std::string& id = *kHints[hint];
    // Level 1 holds too few enemies to fill the rage: that hint waits for the first full bar.
    if (id != Hint_RageFull && DataSave::CurrenWave != kHintLevel) return false;
    if (id == Hint_FirstCard) return cards;
    // The other two wait while a panel holds the battle (the cards, the rally).
    if (cards || DataSave::_state != GameState::Battle) return false;
    if (id == Hint_RageFull) return DataSave::power >= BattleScreenKeys::kMaxPower;
    return EnemyInReach();
}

void FirstBattleHints::Show(size_t hint) {
    const std::string& id = *kHints[hint];
    m_pending[hint] = false;
    m_anyPending = std::find(m_pending.begin(), m_pending.end(), true) != m_pending.end();
    if (Seen(id)) return;  // marked seen since this battle began
    UIManager* ui = UIManager::Instance();
    ui->ShowPanel(BattleScreenKeys::Panel_Hint);
    if (auto* panel = ui->GetPanelComponent<HintPanel>(BattleScreenKeys::Panel_Hint)) panel->ShowHint(id);
    eng::SettingsStore::Current().SetInt(StoreKey(id), 1);
}
