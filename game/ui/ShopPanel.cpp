#include "game/ui/ShopPanel.h"

#include "engine/base/Format.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/Node.h"
#include "game/data/DataSave.h"
#include "game/data/Define.h"
#include "game/framework/MsgEventSystem.h"
#include "game/framework/Rebind.h"
#include "game/framework/UIManager.h"
#include "game/ui/LoopList.h"
#include "game/ui/MenuKeys.h"
#include "game/ui/ShopItem.h"

namespace {
constexpr const char* kScrollPath = "skillItemRoot";
constexpr const char* kContentPath = "skillItemRoot/Viewport/Content";
}  // namespace

ShopPanel::ShopPanel() = default;
ShopPanel::~ShopPanel() = default;

void ShopPanel::Rigister() {
    Init();
    Rebind(back, [] {
        UIManager* ui = UIManager::Instance();
        if (!ui) return;
        ui->ShowPanel(Define::Panel_Main);
        ui->HidePanel(Define::Panel_Shop);
    });
    // Once, however often the shop is shown without being hidden in between.
    MsgEventSystem::RemoveListener(Define::Event_CoinChange, this, MSG_HANDLER(ShopPanel::OnCoinChange));
    MsgEventSystem::AddListener(Define::Event_CoinChange, this, MSG_HANDLER(ShopPanel::OnCoinChange));
}

void ShopPanel::UnRigister() {
    MsgEventSystem::RemoveListener(Define::Event_CoinChange, this, MSG_HANDLER(ShopPanel::OnCoinChange));
    if (content) RemoveAllChildItem(content->GetNode());
}

void ShopPanel::Init() {
    eng::Node* node = GetNode();
    eng::Node* contentNode = node->Find(kContentPath);
    eng::Node* scrollNode = node->Find(kScrollPath);
    content = contentNode ? contentNode->GetComponent<eng::RectTransform>() : nullptr;
    m_scrollRect = scrollNode ? scrollNode->GetComponent<eng::RectTransform>() : nullptr;
    if (coinText) coinText->SetText(eng::FormatGeneral(DataSave::Coin()));
    m_loopList = std::make_unique<LoopList>();
    // Each tab rebuilds on any change of its state. Of the two changes a switch of tabs makes, the
    // one of the tab turned on comes last, and the list keeps only its latest build.
    Rebind(basrAtt, [this](bool) { ShowTab(ShopItemType::BaseAtt); });
    Rebind(heroSkill, [this](bool) { ShowTab(ShopItemType::HeroSkill); });
    // The shop shown again keeps the tab that was on, and shows that tab's records.
    shopItemType = (heroSkill && heroSkill->IsOn()) ? ShopItemType::HeroSkill : ShopItemType::BaseAtt;
    m_loopList->Init(MenuKeys::Template_ShopItem, m_scrollRect.get(), TableOf(shopItemType));
}

void ShopPanel::ShowTab(ShopItemType type) {
    if (content) RemoveAllChildItem(content->GetNode());
    if (m_loopList) m_loopList->UpdateList(MenuKeys::Template_ShopItem, TableOf(type), m_scrollRect.get());
    shopItemType = type;
}

UpgradeTable& ShopPanel::TableOf(ShopItemType type) {
    return type == ShopItemType::HeroSkill ? DataSave::HeroSkillDatas : DataSave::BaseAttDatas;
}

void ShopPanel::OnCoinChange(float obj) {
    if (coinText) coinText->SetText(eng::FormatGeneral(obj));
    if (!m_loopList) return;
    for (const LoopList::Item& entry : m_loopList->Items)
        if (auto* item = dynamic_cast<ShopItem*>(entry.get())) item->RefreshBuyState();
}

void ShopPanel::Read(eng::FieldReader& r) {
    r.ComponentRef("coinText", coinText);
    r.ComponentRef("back", back);
    r.ComponentRef("basrAtt", basrAtt);
    r.ComponentRef("heroSkill", heroSkill);
}
