/*
 * Fills the component registry in one call, first through one function per area of the game, then
 * directly for four framework classes.
 */
#include "game/GameComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/battle/BattleComponents.h"
#include "game/framework/AudioMgr.h"
#include "game/framework/BaseUI.h"
#include "game/framework/FrameworkComponents.h"
#include "game/framework/MsgItem.h"
#include "game/framework/UIManager.h"
#include "game/skills/SkillComponents.h"
#include "game/ui/BattleScreenComponents.h"
#include "game/ui/HeartenPanel.h"
#include "game/ui/MenuComponents.h"

void RegisterGameComponents() {
    RegisterFrameworkComponents();
    RegisterBattleComponents();
    RegisterSkillComponents();
    RegisterBattleScreenComponents();
    RegisterMenuComponents();
    auto& r = eng::ComponentRegistry::Instance();
    // These four are registered here by hand; the same registry instance also holds the engine's
    // widgets, so names share one space.
    r.Register<UIManager>("UIManager");
    r.Register<AudioMgr>("AudioMgr");
    r.Register<MsgItem>("MsgItem");
    r.Register<BaseUI>("BaseUI");
}
