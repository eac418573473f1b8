#include "game/ui/ShopItem.h"

#include <cmath>
#include <string>

#include "engine/base/Format.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/Node.h"
#include "engine/store/SettingsStore.h"
#include "game/data/DataSave.h"
#include "game/data/Define.h"
#include "game/framework/MsgMgr.h"
#include "game/framework/Rebind.h"
#include "game/framework/ResMgr.h"
#include "game/framework/UIManager.h"
#include "game/ui/ButtonLook.h"
#include "game/ui/MenuKeys.h"
#include "game/ui/ShopPanel.h"

namespace {

const std::string kMsgMaxLevel = "已是最大等级";
const std::string kMsgBought = "兑换成功";
const std::string kMsgNoCoin = "金币不足";
const std::string kCostText = "金币:{0}";

constexpr int kBaseAtt = 0;
constexpr int kHeroSkill = 1;

const std::string kCurrentText = "当前";

// What an entry says about one upgrade: its title (or its title once at the top), its description,
// and the value now, each number written as the description writes it. Below the top the
// description tells what the next purchase gives; at the top, where nothing more is sold, it is
// built from the value reached. `shownValue` is the value of the record the entry shows at the moment.
struct EntryText {
    std::string title;
    std::string des;
    std::string current;
};

bool EntryTextFor(const BaseAttData& r, float shownValue, EntryText& out) {
    const float now = r._value;
    const float next = r.isMaxLevel() ? now : r.NextValue();
    auto level = [&r](const char* title) { return eng::FormatText(title, r.id); };
    auto general = [](float v) { return eng::FormatGeneral(v); };
    auto tenths = [](float v) { return eng::FormatFixed(v, 1); };
    auto hundredths = [](float v) { return eng::FormatFixed(v, 2); };
    switch (r.type) {
        case UpgradeType::Att:
            if (r.skillType != kBaseAtt && r.skillType != kHeroSkill) return false;
            out = {level("提升攻击(等级:{0})"), "攻击力提升至" + general(next), general(now)};
            return true;
        case UpgradeType::Range:
            if (r.skillType == kBaseAtt) {
                out = {now >= 1400 ? "提高射程(等级:Max)" : level("提高射程(等级:{0})"),
                       "自动攻击检测范围提升至" + tenths(next) + "米.", tenths(now)};
                return true;
            }
            if (r.skillType == kHeroSkill) {
                out = {shownValue > 5 ? "提高射程(等级:Max)" : level("提高射程(等级:{0})"),
                       "攻击范围提升至" + tenths(next) + "米.", tenths(now)};
                return true;
            }
            return false;
        case UpgradeType::CoolDown:
            if (r.skillType != kBaseAtt) return false;
            out = {now <= 3 ? "减低冷却(等级:Max)" : level("减低冷却(等级:{0})"),
                   "冷却时间减低" + hundredths(next) + "秒.", hundredths(now)};
            return true;
        case UpgradeType::MaxPeople: {
            if (r.skillType != kBaseAtt && r.skillType != kHeroSkill) return false;
            float top = r.skillType == kBaseAtt ? 10 : 20;
            out = {now >= top ? "提高穿透(等级:Max)" : level("提高穿透(等级:{0})"),
                   "最大攻击人数提升至" + general(next) + "人.", general(now)};
            return true;
        }
        case UpgradeType::PlusHp:
            if (r.skillType != kBaseAtt) return false;
            out = {now >= 100000 ? "城防血量(等级:Max)" : level("城防血量(等级:{0})"),
                   "城墙血量提升至" + general(next) + ".", general(now)};
            return true;
        case UpgradeType::GetSkill:
            return false;
    }
    return false;
}

}  // namespace

eng::RectTransform* ShopItem::parent() const {
    eng::Node* up = GetNode() ? GetNode()->Parent() : nullptr;
    return up ? up->GetComponent<eng::RectTransform>() : nullptr;
}

eng::RectTransform* ShopItem::self() const {
    return GetNode() ? GetNode()->GetComponent<eng::RectTransform>() : nullptr;
}

void ShopItem::Init(int id, float offsetY, int num) {
    m_offsetY = offsetY;
    // No valid id is -1, so ChangeId does not take a repeated Init with the same id for no change.
    // The offset is set before ChangeId, because SetPos uses it.
    m_id = -1;
    m_showItemNum = num;
    ChangeId(id);
    Rebind(btn, [this] { OnSkillItemClick(); });
}

void ShopItem::OnValueChange() {
    // One jump covers any scroll of less than a screen; a longer one (a fling, a scroll set from
    // outside) takes as many jumps as it needs, each of them the usual one.
    for (int jumps = 0; jumps < 10000; ++jumps) {
        int startId = 0, endId = 0;
        UpdateIdRange(startId, endId);
        int before = m_id;
        JudgeSelfId(startId, endId);
        // An unchanged id means that the entry is in view or that the id it would jump to has no
        // record, so further rounds would change nothing.
        if (m_id == before) break;
    }
}

void ShopItem::UpdateIdRange(int& startId, int& endId) const {
    eng::RectTransform* up = parent();
    eng::RectTransform* own = self();
    float step = own ? own->Height() + m_offsetY : 0;
    // With a step of 110 and the parent at 250 the first id is 2, and six entries cover 2 to 7.
    // Rounding down matters when the list is pulled past its start: -30 gives -1, where a plain
    // cast would give 0. Without a usable step the range starts at 0, which also avoids dividing
    // by zero.
    startId = (up && step > 0) ? static_cast<int>(std::floor(up->AnchoredPosition().y / step)) : 0;
    endId = startId + m_showItemNum - 1;
}

void ShopItem::JudgeSelfId(int startId, int endId) {
    // A jump is exactly one window long: for the range 2 to 7, id 1 becomes 7 and id 8 becomes 2.
    // Entries that start on consecutive ids thus never land on the same one.
    if (m_id < startId)
        ChangeId(m_id + (endId - startId) + 1);
    else if (m_id > endId)
        ChangeId(m_id - (endId - startId) - 1);
}

void ShopItem::ChangeId(int id) {
    // An id without a record is ignored, so at the ends of the list the entry keeps its content
    // and its place.
    if (id == m_id || !JudgeIdValid(id)) return;
    m_id = id;
    // The shop's list holds upgrade records only.
    BaseData* record = m_getData ? m_getData(id) : nullptr;
    // Assigned before SetUIInfo, which takes the value on show from data.
    data = static_cast<BaseAttData*>(record);
    if (data) SetUIInfo(*data);
    SetPos();
}

bool ShopItem::JudgeIdValid(int id) const {
    return id >= 0 && m_getData && m_getData(id) != nullptr;
}

void ShopItem::SetPos() {
    eng::RectTransform* own = self();
    if (!own) return;
    own->SetAnchoredPosition({0, -(own->Height() * static_cast<float>(m_id) + m_offsetY)});
}

void ShopItem::SetUIInfo(const BaseAttData& record) {
    EntryText text;
    bool known = EntryTextFor(record, data ? data->_value : record._value, text);
    if (known && title) title->SetText(text.title);
    // The price is always shown, at the top too (a tap there is refused with a toast), and the
    // value now stands beside it.
    if (des) des->SetText(known ? text.des : std::string());
    if (current) current->SetText(known ? kCurrentText + text.current : std::string());
    _coin = record.cost();
    if (cost) cost->SetText(eng::FormatText(kCostText, _coin));
    RefreshBuyState();
    eng::Ref<eng::Image> image = icon;
    ResMgr::Instance().GetSpriteAsyc(
        std::string(NameOf(record.type)),
        [image](const ResMgr::SpritePtr& sprite) {
            eng::Image* target = image.get();
            if (!target || !sprite) return;
            target->SetSprite(sprite.get());
            target->SetNativeSize();
        },
        MenuKeys::Atlas_Ui);
}

void ShopItem::RefreshBuyState() {
    bool refuses = !data || data->isMaxLevel() || _coin > DataSave::Coin();
    ButtonLook::Apply(btn, refuses ? ButtonState::Refusing : ButtonState::Usable);
}

// The top level is tested before the price, so a finished upgrade says so even to a player without
// coins. A balance equal to the price is enough: 500 coins buy an upgrade at 500 and leave 0.
void ShopItem::OnSkillItemClick() {
    if (!data) return;
    std::string msg;
    if (data->isMaxLevel()) {
        msg = kMsgMaxLevel;
    } else if (_coin <= DataSave::Coin()) {
        // The price and the upgrade reach the store together, or neither does.
        eng::SettingsStore::Batch purchase;
        DataSave::SetCoin(DataSave::Coin() - _coin);
        UIManager* ui = UIManager::Instance();
        ShopPanel* shop = ui ? ui->GetPanelComponent<ShopPanel>(Define::Panel_Shop) : nullptr;
        UpgradeType type = data->type;
        // The shop's current tab decides which upgrade is raised; without a shop panel it is the
        // base attack. The record is read back after the raise, so that the entry shows the new
        // state.
        if (shop && shop->shopItemType == ShopItemType::HeroSkill) {
            DataSave::SetHeroSkillData(type);
            if (const BaseAttData* raised = DataSave::GetHeroSkillData(type)) SetUIInfo(*raised);
        } else {
            DataSave::SetBaseAttData(type);
            if (const BaseAttData* raised = DataSave::GetBaseAttData(type)) SetUIInfo(*raised);
        }
        msg = kMsgBought;
    } else {
        msg = kMsgNoCoin;
    }
    MsgMgr::Instance().ShowMsg(msg);
}

void ShopItem::Read(eng::FieldReader& r) {
    r.ComponentRef("btn", btn);
    r.ComponentRef("title", title);
    r.ComponentRef("des", des);
    r.ComponentRef("cost", cost);
    r.ComponentRef("current", current);
    r.ComponentRef("icon", icon);
}
