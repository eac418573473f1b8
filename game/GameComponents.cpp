#include "game/GameComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/battle/BattleComponents.h"
#include "game/framework/AudioMgr.h"
#include "game/framework/BaseUI.h"
#include "game/framework/FrameworkComponents.h"
#include "game/framework/MsgItem.h"
#include "game/framework/UIManager.h"
#include "game/ui/BattlePanel.h"
#include "game/ui/HeartenPanel.h"
#include "game/ui/MainPanel.h"
#include "game/ui/PromptPanel.h"
#include "game/ui/SettingPanel.h"
#include "game/ui/SettlementPanel.h"
#include "game/ui/ShopPanel.h"
#include "game/ui/SkillSelectPanel.h"
#include "game/ui/TipPanel.h"

void RegisterGameComponents() {
    RegisterFrameworkComponents();
    RegisterBattleComponents();
    auto& r = eng::ComponentRegistry::Instance();
    r.Register<UIManager>("UIManager");
    r.Register<AudioMgr>("AudioMgr");
    r.Register<MsgItem>("MsgItem");
    r.Register<BaseUI>("BaseUI");
    r.Register<MainPanel>("MainPanel");
    r.Register<BattlePanel>("BattlePanel");
    r.Register<SkillSelectPanel>("SkillSelectPanel");
    r.Register<SettlementPanel>("SettlementPanel");
    r.Register<ShopPanel>("ShopPanel");
    r.Register<PromptPanel>("PromptPanel");
    r.Register<SettingPanel>("SettingPanel");
    r.Register<TipPanel>("TipPanel");
    r.Register<HeartenPanel>("HeartenPanel");
}
