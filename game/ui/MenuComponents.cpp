/*
 * Ties each menu component class to the name under which the engine's registry knows it, in one
 * function that holds no state of its own. Each name is spelled exactly like its class.
 */
#include "game/ui/MenuComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/ui/ConfirmPanel.h"
#include "game/ui/EnemyCard.h"
#include "game/ui/LevelCell.h"
#include "game/ui/LevelMapPanel.h"
#include "game/ui/LoadingPanel.h"
#include "game/ui/MainPanel.h"
#include "game/ui/ModeButtons.h"
#include "game/ui/PromptPanel.h"
#include "game/ui/SettingPanel.h"
#include "game/ui/SettlementPanel.h"
#include "game/ui/ShopItem.h"
#include "game/ui/ShopPanel.h"
#include "game/ui/TipPanel.h"

// A component class added to the menus needs its own line here and its header included above,
// since Register takes the class itself as template argument.
void RegisterMenuComponents() {
    eng::ComponentRegistry& r = eng::ComponentRegistry::Instance();
    r.Register<MainPanel>("MainPanel");
    r.Register<ModeButtons>("ModeButtons");
    r.Register<ShopPanel>("ShopPanel");
    r.Register<ShopItem>("ShopItem");
    r.Register<SettlementPanel>("SettlementPanel");
    r.Register<PromptPanel>("PromptPanel");
    r.Register<EnemyCard>("EnemyCard");
    r.Register<SettingPanel>("SettingPanel");
    r.Register<TipPanel>("TipPanel");
    r.Register<ConfirmPanel>("ConfirmPanel");
    r.Register<LoadingPanel>("LoadingPanel");
    r.Register<LevelMapPanel>("LevelMapPanel");
    r.Register<LevelCell>("LevelCell");
}
