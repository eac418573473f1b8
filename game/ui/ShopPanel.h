#pragma once
#include <memory>

#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "game/data/GameTypes.h"
#include "game/data/UpgradeTableText.h"
#include "game/framework/BaseUI.h"

class LoopList;

// The shop: permanent upgrades of the basic attack, the wall and the hero skill bought with coins.
// Two tabs list the two upgrade tables of the player save; the list shown and the table a
// purchase raises always belong to the tab that is on.
class ShopPanel : public BaseUI {
public:
    ENG_COMPONENT(ShopPanel)
    ShopPanel();
    ~ShopPanel() override;

    eng::Ref<eng::Label> coinText;
    eng::Ref<eng::Button> back;
    eng::Ref<eng::Toggle> basrAtt, heroSkill;
    eng::Ref<eng::RectTransform> content;  // "skillItemRoot/Viewport/Content", found by Init
    ShopItemType shopItemType = ShopItemType::BaseAtt;

    void Rigister() override;
    void UnRigister() override;
    // The back key leaves the shop, as its back button does.
    bool OnBackKey() override { return PressIfShown(back); }
    // Finds the list's nodes, shows the coins, binds the tabs and builds the list of the tab that is on.
    void Init();
    // "CoinChange": the new coin total.
    void OnCoinChange(float obj);

    // The list built by the last Init (tests and tools).
    LoopList* List() const { return m_loopList.get(); }

    void Read(eng::FieldReader& r) override;

private:
    void ShowTab(ShopItemType type);
    static UpgradeTable& TableOf(ShopItemType type);

    std::unique_ptr<LoopList> m_loopList;
    eng::Ref<eng::RectTransform> m_scrollRect;
};
