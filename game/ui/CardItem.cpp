/*
 * Fills one skill card and reports a tap on it. InitData keeps a copy of the offer and binds the
 * button; the tap handler then passes the offer's key and upgrade type to CallBcak. OnReSet clears
 * both, and a tap does nothing until the offer and the callback are set again.
 */
#include "game/ui/CardItem.h"

#include "engine/scene/FieldReader.h"
#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "game/framework/ResMgr.h"
#include "game/ui/BattleScreenKeys.h"

void CardItem::InitData(const SkillUIData& data) {
    _data = data;
    if (eng::Node* badge = newGo.get()) badge->SetActive(data.upgradeType == UpgradeType::GetSkill);
    if (auto* button = GetNode()->GetComponent<eng::Button>()) {
        button->RemoveAllListeners();
        button->AddListener([this] { OnClick(); });
    }
}

void CardItem::OnClick() {
    if (!CallBcak || !_data) return;
    // The choice resets every card, this one and its callback included: call a copy.
    ChoiceFn choose = CallBcak;
    choose(_data->key, _data->upgradeType);
}

void CardItem::UpdateDes(const std::string& text) {
    if (des) des->SetText(text);
}

void CardItem::UpdateName(const std::string& text) {
    if (nameText) nameText->SetText(text);
}

void CardItem::UpdateIcon(const std::string& iconName) {
    // The callback holds the image's Ref, not the card: an icon that arrives once the image is
    // gone is dropped, and a null sprite leaves the old picture.
    eng::Ref<eng::Image> target = skillIcon;
    ResMgr::Instance().GetSpriteAsyc(
        iconName,
        [target](const ResMgr::SpritePtr& sprite) {
            if (eng::Image* image = target.get(); image && sprite) image->SetSprite(sprite.get());
        },
        BattleScreenKeys::Atlas_Ui);
}

void CardItem::OnReSet() {
    _data.reset();
    CallBcak = nullptr;
}

void CardItem::Read(eng::FieldReader& r) {
    r.ComponentRef("skillIcon", skillIcon);
    r.ComponentRef("des", des);
    r.ComponentRef("nameText", nameText);
    r.NodeRefField("newGo", newGo);
}
