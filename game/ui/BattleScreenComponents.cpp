/*
 * Pairs each battle screen component class with the name that templates use for it.
 */
#include "game/ui/BattleScreenComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/ui/BattlePanel.h"
#include "game/ui/CardItem.h"
#include "game/ui/FirstBattleHints.h"
#include "game/ui/HeartenPanel.h"
#include "game/ui/HintPanel.h"
#include "game/ui/PausePanel.h"
#include "game/ui/SkillItem.h"
#include "game/ui/SkillSelectPanel.h"

// Must run before a template naming one of these is instantiated. Renaming a class must leave its
// string alone, or existing templates no longer find it.
void RegisterBattleScreenComponents() {
    eng::ComponentRegistry& r = eng::ComponentRegistry::Instance();
    r.Register<BattlePanel>("BattlePanel");
    r.Register<SkillItem>("SkillItem");
    r.Register<SkillSelectPanel>("SkillSelectPanel");
    r.Register<CardItem>("CardItem");
    r.Register<HeartenPanel>("HeartenPanel");
    r.Register<PausePanel>("PausePanel");
    r.Register<HintPanel>("HintPanel");
    r.Register<FirstBattleHints>("FirstBattleHints");
}
