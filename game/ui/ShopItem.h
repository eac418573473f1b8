#pragma once
#include <utility>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "game/data/BaseAttData.h"
#include "game/ui/ILoopListItem.h"

// One entry of the shop's list: an upgrade's level title, what the next purchase gives, its price,
// its icon and the buy button. It shows the record at its index and moves with it as the list
// scrolls.
class ShopItem : public eng::Component, public ILoopListItem {
public:
    ENG_COMPONENT(ShopItem)

    eng::Ref<eng::Button> btn;
    eng::Ref<eng::Label> title, des, cost;
    eng::Ref<eng::Label> current;  // the value now, beside the price
    eng::Ref<eng::Image> icon;

    float _coin = 0;              // price of the next purchase
    float m_offsetY = 0;          // the list's spacing
    int m_showItemNum = 0;        // entries the list made
    BaseAttData* data = nullptr;  // the record shown (the player save's own), or none

    int Id() const override { return m_id; }
    void SetId(int id) override { m_id = id; }
    eng::RectTransform* parent() const override;
    const GetDataFn& _getData() const override { return m_getData; }
    void Set_getData(GetDataFn getData) override { m_getData = std::move(getData); }
    eng::RectTransform* self() const override;

    void Init(int id, float offsetY, int num) override;
    void AddGetDataListener(GetDataFn getData) override { m_getData = std::move(getData); }
    void OnValueChange() override;

    // Buys the next level of the shown upgrade, or says why not.
    void OnSkillItemClick();
    // Fills the title, description, price and icon from `record`.
    void SetUIInfo(const BaseAttData& record);
    // The buy button shows whether a tap now would buy (the coins may have changed).
    void RefreshBuyState();
    // The indices the view covers now.
    void UpdateIdRange(int& startId, int& endId) const;
    // Jumps by the number of entries when the index has left [startId, endId].
    void JudgeSelfId(int startId, int endId);
    // Shows the record at `id` (when the list has one) and moves there.
    void ChangeId(int id);
    void SetPos();
    bool JudgeIdValid(int id) const;

    void Read(eng::FieldReader& r) override;

private:
    int m_id = -1;
    GetDataFn m_getData;
};
