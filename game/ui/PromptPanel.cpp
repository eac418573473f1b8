/*
 * Builds the enemy introduction for the current wave. Init walks the wave's troop types, writes
 * the text line at once and requests a template for each card and icon; these are placed whenever
 * they arrive, and each arrival lays its row out again. A running number, m_showing, ties each
 * request to the showing that made it. Closing destroys the cards and icons, while UnRigister
 * resets the counters that give them their places.
 */
#include "game/ui/PromptPanel.h"

#include <algorithm>
#include <limits>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/Template.h"
#include "engine/ui/RectTransform.h"
#include "game/data/BattleKeys.h"
#include "game/data/DataMgr.h"
#include "game/data/DataSave.h"
#include "game/data/Define.h"
#include "game/framework/Rebind.h"
#include "game/framework/ResMgr.h"
#include "game/framework/UIManager.h"
#include "game/ui/EnemyCard.h"
#include "game/ui/MenuKeys.h"

namespace {
constexpr float kCardSpacing = 200;
constexpr float kRowSpacing = 230;
constexpr int kCardsInFirstRow = 3;

// A type missing from the table logs a warning and yields an empty text, so the panel still opens.
std::string TextOf(const OrderedTable<CharactorType, std::string>& table, CharactorType type) {
    if (const std::string* text = table.Find(type)) return *text;
    eng::Log::Warning("no text for the troop type " + std::string(NameOf(type)));
    return {};
}
}  // namespace

eng::Vec2 PromptPanel::CardPosition(int cardIndex) {
    float i = static_cast<float>(cardIndex);
    if (cardIndex < kCardsInFirstRow) return {i * kCardSpacing, 0};
    // Index 3 starts the second row at x = 0 and index 4 gives 4 * 200 - 600 = 200, both at y =
    // -230. Every index from 3 on stays in that row, which just grows wider.
    return {i * kCardSpacing - kCardsInFirstRow * kCardSpacing, -kRowSpacing};
}

void PromptPanel::Init() {
    // Must come before any card or icon is placed, because placing them moves both roots.
    RememberHomes();
    ++m_showing;
    std::string text;
    for (const auto& [typeValue, level] : DataMgr::Instance().GetWaveEnemyType(DataSave::CurrenWave)) {
        std::optional<CharactorType> type = CharactorTypeFromInt(typeValue);
        // A number that matches no troop type is skipped entirely: no card, no icon, no text.
        if (!type) continue;
        CreateCard(*type);
        CreateIcon(*type);
        text += eng::FormatText("{0}:Lv.{1}", TextOf(Define::NameMap, *type), level);
        text += "、";
    }
    if (desText) desText->SetText(text);
    if (tipText) {
        int count = static_cast<int>(Define::tips.size());
        tipText->SetText(Define::tips[static_cast<size_t>(eng::Random::Range(0, count))]);
    }
    Rebind(closeBtn, [this] {
        // The children go before the panel is hidden, since UnRigister only resets the counters
        // and would leave old cards under the new ones.
        RemoveAllChildItem(carRoot.get());
        RemoveAllChildItem(skillIconRoot.get());
        if (UIManager* ui = UIManager::Instance()) ui->HidePanel(MenuKeys::Panel_Prompt);
    });
    Rebind(subCloseBtn, [this] {
        if (eng::Node* view = secondWind.get()) view->SetActive(false);
    });
}

void PromptPanel::UnRigister() {
    Cardindex = 0;
    Iconindex = 0;
    filter.clear();
    // Moving the number on here as well as in Init makes templates still on their way stale as
    // soon as the panel is unregistered.
    ++m_showing;
}

void PromptPanel::CreateCard(CharactorType type) {
    // The callback may run after the panel is gone, so it holds a Ref and checks it instead of
    // capturing this.
    eng::Ref<PromptPanel> self = this;
    int showing = m_showing;
    ResMgr::Instance().GetNodeAsyc(MenuKeys::Template_CardItem,
                                   [self, showing, type](const ResMgr::TemplatePtr& templ) {
                                       PromptPanel* panel = self.get();
                                       if (panel && templ && panel->SameShowing(showing))
                                           panel->PlaceCard(*templ, type);
                                   });
}

void PromptPanel::PlaceCard(const eng::Template& templ, CharactorType type) {
    eng::Node* card = carRoot ? templ.Instantiate(carRoot.get()) : nullptr;
    if (!card) return;
    eng::Node* picture = card->Find("Image");
    ShowSprite(picture ? picture->GetComponent<eng::Image>() : nullptr, std::string(NameOf(type)),
               BattleKeys::Atlas_Card, true);
    if (EnemyCard* enemyCard = card->GetComponent<EnemyCard>()) {
        enemyCard->ShowName(TextOf(Define::NameMap, type));
        eng::Ref<PromptPanel> self = this;
        enemyCard->Init(type, [self](CharactorType tapped) {
            if (PromptPanel* panel = self.get()) panel->OpenSecondWind(tapped);
        });
    }
    // The place is taken on arrival, not on request, so a card that could not be created leaves no
    // gap.
    eng::Vec2 at = CardPosition(Cardindex);
    card->SetLocalPosition({at.x, at.y, 0});
    Cardindex += 1;
    FitCards();
}

void PromptPanel::CreateIcon(CharactorType type) {
    const std::string* suggested = Define::SuggestMap.Find(type);
    if (!suggested) return;
    std::string t = *suggested;
    if (std::find(filter.begin(), filter.end(), t) != filter.end()) return;  // each icon once
    // Noted at request time, before the template arrives; otherwise two types with the same
    // suggestion would both ask for the icon within one pass of Init.
    filter.push_back(t);
    eng::Ref<PromptPanel> self = this;
    int showing = m_showing;
    ResMgr::Instance().GetNodeAsyc(MenuKeys::Template_IconImage,
                                   [self, showing, t](const ResMgr::TemplatePtr& templ) {
                                       PromptPanel* panel = self.get();
                                       if (panel && templ && panel->SameShowing(showing))
                                           panel->PlaceIcon(*templ, t);
                                   });
}

void PromptPanel::PlaceIcon(const eng::Template& templ, const std::string& sprite) {
    eng::Node* icon = skillIconRoot ? templ.Instantiate(skillIconRoot.get()) : nullptr;
    if (!icon) return;
    ShowSprite(icon->GetComponent<eng::Image>(), sprite, MenuKeys::Atlas_Ui, false);
    icon->SetLocalPosition({static_cast<float>(Iconindex) * kIconSpacing, 0, 0});
    Iconindex += 1;
    // Each new icon widens the row, so the root is shifted again.
    CentreIcons();
}

void PromptPanel::ShowSprite(eng::Image* image, const std::string& sprite, const std::string& atlas,
                             bool nativeSize) {
    // The image may be destroyed while its sprite loads; the Ref then comes back empty and the
    // sprite is dropped.
    eng::Ref<eng::Image> target = image;
    ResMgr::Instance().GetSpriteAsyc(
        sprite,
        [target, nativeSize](const ResMgr::SpritePtr& s) {
            eng::Image* shown = target.get();
            if (!shown || !s) return;
            shown->SetSprite(s.get());
            if (nativeSize) shown->SetNativeSize();
        },
        atlas);
}

// Fills the one shared detail view, so a tap on another card overwrites the previous type. The
// picture may appear after the texts, as it is requested asynchronously.
void PromptPanel::OpenSecondWind(CharactorType type) {
    ShowSprite(img.get(), std::string(NameOf(type)), BattleKeys::Atlas_Card, true);
    if (iconName) iconName->SetText(TextOf(Define::NameMap, type));
    if (des) des->SetText(TextOf(Define::PropertiesMap, type));
    if (eng::Node* view = secondWind.get()) view->SetActive(true);
}

void PromptPanel::RememberHomes() {
    // The layout positions are read only once. FitCards and CentreIcons move these roots, so
    // reading them again on a later showing would take a shifted place for the home and the rows
    // would drift.
    if (m_homesKnown) return;
    m_homesKnown = true;
    if (carRoot) m_cardHome = carRoot->LocalPosition();
    if (skillIconRoot) m_iconHome = skillIconRoot->LocalPosition();
}

// Measures the box around all cards in carRoot's own coordinates, then scales and moves carRoot.
// The children's local positions are unaffected by that, so it can run after every card.
void PromptPanel::FitCards() {
    eng::Node* root = carRoot.get();
    if (!root) return;
    float minX = std::numeric_limits<float>::max(), maxX = std::numeric_limits<float>::lowest();
    float minY = minX, maxY = maxX;
    for (const auto& child : root->Children()) {
        // Cards already marked for destruction can still be in the list and would stretch the box.
        if (child->DestroyRequested()) continue;
        auto* rect = child->GetComponent<eng::RectTransform>();
        if (!rect) continue;
        eng::Vec3 p = child->LocalPosition();
        eng::Vec2 lo = rect->LocalMin(), hi = rect->LocalMax();
        minX = std::min(minX, p.x + lo.x);
        maxX = std::max(maxX, p.x + hi.x);
        minY = std::min(minY, p.y + lo.y);
        maxY = std::max(maxY, p.y + hi.y);
    }
    // Still at the starting extremes, so no card was measured and there is nothing to fit.
    if (minX > maxX) return;
    float width = maxX - minX, height = maxY - minY;
    float scale = 1;
    // The tighter side wins: a block 800 wide and 400 high in 660 by 470 gets min(1, 0.825) =
    // 0.825, and the height, allowing 1.175, changes nothing. Starting from 1 keeps small blocks
    // at their own size.
    if (width > 0) scale = std::min(scale, cardArea.x / width);
    if (height > 0) scale = std::min(scale, cardArea.y / height);
    // The block's top centre sits where carRoot was laid out.
    root->SetLocalScale({scale, scale, 1});
    // The offsets are multiplied by the scale because they are measured inside the scaled root.
    // With x from -100 to 500 at scale 1, the middle is 200, so the root moves 200 to the left.
    root->SetLocalPosition(
        {m_cardHome.x - scale * (minX + maxX) / 2, m_cardHome.y - scale * maxY, m_cardHome.z});
}

void PromptPanel::CentreIcons() {
    eng::Node* root = skillIconRoot.get();
    if (!root) return;
    // Three icons span 2 * 100 = 200, so the root moves 100 left of its home. The max keeps an
    // empty row at home instead of shifting it right by 50.
    float span = static_cast<float>(std::max(0, Iconindex - 1)) * kIconSpacing;
    root->SetLocalPosition({m_iconHome.x - span / 2, m_iconHome.y, m_iconHome.z});
}

void PromptPanel::Read(eng::FieldReader& r) {
    r.NodeRefField("carRoot", carRoot);
    r.NodeRefField("skillIconRoot", skillIconRoot);
    r.ComponentRef("closeBtn", closeBtn);
    r.ComponentRef("subCloseBtn", subCloseBtn);
    r.ComponentRef("desText", desText);
    r.ComponentRef("tipText", tipText);
    r.NodeRefField("secondWind", secondWind);
    r.ComponentRef("img", img);
    r.ComponentRef("des", des);
    r.ComponentRef("iconName", iconName);
    r.Read("cardArea", cardArea);
}
