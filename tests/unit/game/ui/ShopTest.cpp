/*
 * Tests the shop from its scrolling list down to the texts of a single entry. The list makes only
 * a few entries and moves them from record to record as it scrolls; each entry points at a record
 * in DataSave, so a purchase made by a click shows in the save, the coin text, the toasts and the
 * store. ShowShop prepares the scene, text scale and view height before it shows the panel, then
 * lets frames pass because the entry template arrives later. The two tabs choose between the
 * basic-attack and the hero-skill records. The last suite fills one entry without any shop around
 * it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/scene/Template.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Toggle.h"
#include "game/data/Define.h"
#include "game/framework/MsgEventSystem.h"
#include "game/ui/LoopList.h"
#include "game/ui/ShopItem.h"
#include "game/ui/ShopPanel.h"
#include "support/MenuFixture.h"

namespace {
const std::string kShop = "ShopPanel";
// The list tests measure in this unit: a view of 2.3 entries is 345 units tall, and the five
// records fill 750.
constexpr float kEntryHeight = 150;  // the shipped entry template
}  // namespace

class ShopTest : public MenuFixture {
protected:
    // Shows the shop with a list view `viewHeight` tall (the layout's own when 0), its text drawn
    // at `textScale`.
    void ShowShop(float viewHeight = 0, float textScale = 1) {
        BuildScene();
        // The scale and the view height have to be in place before the panel is shown, because the
        // number of entries and their spacing follow from them.
        eng::Label::SetTextScale(textScale);
        if (viewHeight > 0) SetViewHeight(viewHeight);
        Ui().ShowPanel(kShop);
        Frames(2);
        // The result is dropped on purpose: it clears toasts raised so far, so that a test reads
        // only those of its own purchases.
        Toasts();
    }
    void SetViewHeight(float height) {
        // The scroll view and its viewport get the same height, so that the area the list measures
        // and the area it shows agree.
        for (const char* path : {"skillItemRoot", "skillItemRoot/Viewport"})
            if (auto* rect = Get<eng::RectTransform>(kShop, path)) rect->SetHeight(height);
    }
    ShopPanel* Shop() const { return Panel(kShop)->GetComponent<ShopPanel>(); }
    eng::ScrollView* Scroll() const { return Get<eng::ScrollView>(kShop, "skillItemRoot"); }
    eng::RectTransform* Content() const {
        return Get<eng::RectTransform>(kShop, "skillItemRoot/Viewport/Content");
    }
    // The entries in the list (not those on their way out), in child order.
    std::vector<ShopItem*> Entries() const {
        std::vector<ShopItem*> out;
        eng::RectTransform* content = Content();
        if (!content) return out;
        for (const auto& child : content->GetNode()->Children())
            if (!child->DestroyRequested())
                if (auto* item = child->GetComponent<ShopItem>()) out.push_back(item);
        return out;
    }
    // An entry keeps its place among the children when it moves to another record, so the ids need
    // not ascend: {4, 1, 2, 3} means the first child now shows record 4.
    std::vector<int> Ids() const {
        std::vector<int> ids;
        for (ShopItem* item : Entries())
            ids.push_back(item->Id());
        return ids;
    }
    // Finds only records that have an entry at the moment; a record scrolled out of reach gives
    // null, which Buy answers with false.
    ShopItem* EntryShowing(UpgradeType type) const {
        for (ShopItem* item : Entries())
            if (item->data && item->data->type == type) return item;
        return nullptr;
    }
    // True means the click landed on the button and nothing covered it, not that anything was
    // bought: a purchase refused for lack of coins returns true too. The toasts and the record's
    // id tell the outcome.
    bool Buy(ShopItem* item) {
        if (!item) return false;
        eng::Node* hit = input->Click(item->btn->GetNode());
        return hit == item->btn->GetNode();
    }
    static std::string TitleOf(const ShopItem* item) {
        return item && item->title ? item->title->Text() : "<none>";
    }
};

// The view height is given in entries, and the test multiplies it by kEntryHeight.
struct ViewCase {
    float visibleEntries;
    int expectedEntries;
};

class ShopViewTest : public ShopTest, public ::testing::WithParamInterface<ViewCase> {};

// One more entry than the view shows, never more than there are records, stacked one entry apart.
TEST_P(ShopViewTest, MakesOneEntryMoreThanTheViewShowsCappedAtTheRecords) {
    const ViewCase& c = GetParam();
    ShowShop(c.visibleEntries * kEntryHeight);
    ASSERT_EQ(DataSave::BaseAttDatas.size(), 5u);
    std::vector<ShopItem*> entries = Entries();
    ASSERT_EQ(static_cast<int>(entries.size()), c.expectedEntries);
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i]->Id(), static_cast<int>(i));
        EXPECT_EQ(entries[i]->self()->AnchoredPosition().y, -kEntryHeight * static_cast<float>(i));
        EXPECT_EQ(entries[i]->data, &DataSave::BaseAttDatas.EntryAt(i).value) << "the save's own record";
    }
    EXPECT_EQ(Content()->Height(), 5 * kEntryHeight) << "the content is as tall as all the records";
    EXPECT_EQ(Content()->AnchoredPosition().y, 0);
}

// A view of 2.3 entries touches three records and so gets four entries. One of 4.27 touches five
// and would get six, and one of 7 would get more still; both stop at the five records.
INSTANTIATE_TEST_SUITE_P(Views, ShopViewTest,
                         ::testing::Values(ViewCase{2.3f, 4}, ViewCase{7, 5}, ViewCase{4.27f, 5}));

// Entries move only once the view has moved more than 3 units, up or down.
// At a larger text size the entries stand taller, and the list is laid out by their height.
TEST_F(ShopTest, TallerEntriesAtALargerTextSizeStackAndFillTheContent) {
    ShowShop(2.3f * kEntryHeight, 1.5f);
    std::vector<ShopItem*> entries = Entries();
    ASSERT_FALSE(entries.empty());
    // The height is read from an entry, not computed, because it depends on how the text grows;
    // the spacing and the content's height are then checked against it.
    float height = entries[0]->self()->Height();
    EXPECT_GT(height, kEntryHeight);
    for (size_t i = 0; i < entries.size(); ++i)
        EXPECT_EQ(entries[i]->self()->AnchoredPosition().y, -height * static_cast<float>(i));
    EXPECT_EQ(Content()->Height(), 5 * height) << "the content is as tall as all the records";
}

TEST_F(ShopTest, AScrollOfThreeOrLessMovesNothing) {
    ShowShop(2.3f * kEntryHeight);
    LoopList* list = Shop()->List();
    ASSERT_TRUE(list);
    Content()->SetAnchoredPosition({0, 160});  // past the first record, without a notification
    // At 160 the first record, 150 tall, is wholly above the view, so an entry is due to move and
    // only the small movement holds it back. Exactly 3 still counts as small in both directions.
    for (float small : {3.0f, -3.0f, 0.5f}) {
        list->OnScrollRectValueChange({0, small});
        EXPECT_EQ(Ids(), (std::vector<int>{0, 1, 2, 3})) << small;
    }
    list->OnScrollRectValueChange({40, 0});
    EXPECT_EQ(Ids(), (std::vector<int>{0, 1, 2, 3})) << "sideways movement does not count";
    list->OnScrollRectValueChange({0, 3.5f});
    EXPECT_EQ(Ids(), (std::vector<int>{4, 1, 2, 3})) << "the first entry jumps down to the fifth record";
    // Record 4 belongs four entries down, at -600. The title below proves that the entry was
    // filled anew as well as moved.
    EXPECT_EQ(Entries()[0]->self()->AnchoredPosition().y, -4 * kEntryHeight);
    EXPECT_EQ(TitleOf(Entries()[0]), "城防血量(等级:1)");
}

// A drag through the list brings every record into view on an entry of its own, and back.
TEST_F(ShopTest, DraggingTheListShowsEveryRecordOnItsOwnEntry) {
    ShowShop(2.3f * kEntryHeight);
    eng::Node* view = At(kShop, "skillItemRoot");
    eng::Vec2 start = input->CanvasCenterOf(view);
    auto checkVisible = [this](const char* when) {
        float y = Content()->AnchoredPosition().y;
        // With the content at 160, first is 160 / 150, which is 1, and last is (160 + 345 - 1) /
        // 150, which is 3. The 1 taken off keeps out a record that merely begins at the view's
        // lower edge.
        int first = static_cast<int>(std::floor(y / kEntryHeight));
        int last = static_cast<int>(std::floor((y + 2.3f * kEntryHeight - 1) / kEntryHeight));
        for (int record = first; record <= std::min(last, 4); ++record) {
            int showing = 0;
            for (ShopItem* item : Entries())
                if (item->Id() == record) {
                    ++showing;
                    EXPECT_EQ(item->self()->AnchoredPosition().y, -kEntryHeight * static_cast<float>(record));
                    EXPECT_EQ(item->data, &DataSave::BaseAttDatas.EntryAt(static_cast<size_t>(record)).value);
                }
            // None would be a hole in the list, two would be entries lying on top of each other.
            EXPECT_EQ(showing, 1) << when << ": record " << record << " at scroll " << y;
        }
    };
    input->Press(start);
    // Thirty steps of 10 end at 300, short of the 405 the list can scroll (750 less 345), so the
    // content should follow the finger exactly. Checking after every step catches a gap that a
    // later move would close.
    for (int step = 1; step <= 30; ++step) {
        input->Move({start.x, start.y + 10.0f * static_cast<float>(step)});
        checkVisible("dragging up");
    }
    input->Release({start.x, start.y + 300});
    checkVisible("after the drag");
    EXPECT_NEAR(Content()->AnchoredPosition().y, 300, 0.01) << "the list followed the finger";
    // A fling all the way back in one movement.
    Scroll()->SetContentPosition({0, 0});
    checkVisible("back at the top");
    // After a jump over several records at once each entry is back on the record it started with.
    EXPECT_EQ(Ids(), (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(ShopTest, BuyingWithExactlyThePriceLeavesNoCoins) {
    ShowShop();
    ShopItem* att = EntryShowing(UpgradeType::Att);
    ASSERT_TRUE(att);
    BaseAttData* record = DataSave::GetBaseAttData(UpgradeType::Att);
    // Kept in a local because cost() follows the level: after the purchase the same record already
    // answers with the price of the next one.
    float price = record->cost();
    EXPECT_EQ(att->cost->Text(), "金币:" + std::to_string(static_cast<int>(price)));
    DataSave::SetCoin(price);
    EXPECT_EQ(Text(kShop, "coinBar/coinText"), std::to_string(static_cast<int>(price)));
    EXPECT_TRUE(Buy(att));
    EXPECT_EQ(DataSave::Coin(), 0);
    EXPECT_EQ(Toasts(), std::vector<std::string>{"兑换成功"});
    EXPECT_EQ(record->id, 2);
    EXPECT_EQ(TitleOf(att), "提升攻击(等级:2)");
    EXPECT_EQ(att->cost->Text(), "金币:" + std::to_string(static_cast<int>(record->cost())));
    EXPECT_EQ(Text(kShop, "coinBar/coinText"), "0") << "the coin text follows the purchase";
    // The purchase is in the store at once: the price together with the level it bought.
    UpgradeTable saved;
    std::string error;
    ASSERT_TRUE(UpgradeTableText::Read(Store().GetString(DataSave::kBaseAttKey), saved, error)) << error;
    EXPECT_EQ(saved.Find("Att")->id, 2);
    // The fallback of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(Store().GetFloat(DataSave::kCoinKey, -1), 0);

    EXPECT_TRUE(Buy(att));
    EXPECT_EQ(Toasts(), std::vector<std::string>{"金币不足"});
    EXPECT_EQ(record->id, 2);
}

TEST_F(ShopTest, AnUpgradeAtItsTopIsNotSold) {
    ShowShop();
    BaseAttData* range = DataSave::GetBaseAttData(UpgradeType::Range);
    // The level stays 1 while the value is put at its limit, so it is the value that ends the
    // sale. With coins to spare, the top is the only ground left for refusing.
    range->_value = 1400;
    ASSERT_TRUE(range->isMaxLevel());
    DataSave::SetCoin(1e6f);
    EXPECT_TRUE(Buy(EntryShowing(UpgradeType::Range)));
    EXPECT_EQ(Toasts(), std::vector<std::string>{"已是最大等级"});
    EXPECT_EQ(DataSave::Coin(), 1e6f);
    EXPECT_EQ(range->id, 1);
}

// The layout's own view holds every basic-attack record; the last (the wall) is not under the
// bottom cover.
TEST_F(ShopTest, EveryEntryTakesItsTapWithoutScrolling) {
    ShowShop();
    std::vector<ShopItem*> entries = Entries();
    ASSERT_EQ(entries.size(), 5u);
    ASSERT_EQ(entries.back()->data->type, UpgradeType::PlusHp);
    DataSave::SetCoin(1e6f);
    for (ShopItem* item : entries)
        EXPECT_TRUE(Buy(item)) << NameOf(item->data->type) << " is covered";
    // The loop proves that the taps arrive; this proves that the last one also bought.
    EXPECT_EQ(DataSave::GetBaseAttData(UpgradeType::PlusHp)->id, 2);
}

// A purchase the coins do not cover is shown greyed, yet the tap still says why it is refused;
// the look follows the coins.
TEST_F(ShopTest, ABuyButtonCostingMoreThanTheCoinsIsGreyedAndStillRefuses) {
    ShowShop();
    DataSave::SetCoin(0);
    ShopItem* att = EntryShowing(UpgradeType::Att);
    ASSERT_TRUE(att);
    auto* image = att->btn->GetNode()->GetComponent<eng::Image>();
    EXPECT_TRUE(image->Greyed());
    EXPECT_TRUE(att->btn->Interactable());
    EXPECT_TRUE(Buy(att));
    EXPECT_EQ(Toasts(), std::vector<std::string>{"金币不足"});
    // Coins equal to the price are enough: the button loses its grey at exactly that sum, within
    // the SetCoin call and without a frame passing.
    DataSave::SetCoin(att->_coin);
    EXPECT_FALSE(image->Greyed());
    EXPECT_TRUE(Buy(att));
    EXPECT_EQ(Toasts(), std::vector<std::string>{"兑换成功"});
    // The next level costs more than the nothing that is left.
    EXPECT_TRUE(image->Greyed());
}

TEST_F(ShopTest, TheHeroTabListsAndRaisesTheHeroSkillsRecords) {
    ShowShop();
    EXPECT_TRUE(Tap(kShop, "tabs/heroSkill"));
    Frames(2);
    EXPECT_EQ(Shop()->shopItemType, ShopItemType::HeroSkill);
    ASSERT_EQ(Entries().size(), 3u);
    EXPECT_EQ(Entries()[0]->data, DataSave::GetHeroSkillData(UpgradeType::Att));
    DataSave::SetCoin(1e6f);
    EXPECT_TRUE(Buy(EntryShowing(UpgradeType::Range)));
    EXPECT_EQ(DataSave::GetHeroSkillData(UpgradeType::Range)->id, 2);
    // Both tables hold a Range record, so a purchase that looked up the type alone could raise the
    // wrong one. Each tab's purchase is therefore checked against both tables.
    EXPECT_EQ(DataSave::GetBaseAttData(UpgradeType::Range)->id, 1);

    EXPECT_TRUE(Tap(kShop, "tabs/basrAtt"));
    Frames(2);
    EXPECT_EQ(Shop()->shopItemType, ShopItemType::BaseAtt);
    EXPECT_EQ(Entries().size(), 5u);
    EXPECT_TRUE(Buy(EntryShowing(UpgradeType::Range)));
    EXPECT_EQ(DataSave::GetBaseAttData(UpgradeType::Range)->id, 2);
    EXPECT_EQ(DataSave::GetHeroSkillData(UpgradeType::Range)->id, 2);
}

// The tab turned off rebuilds too, and its template may arrive later: only the tab turned on stays.
TEST_F(ShopTest, SwitchingTabsBeforeTheEntriesArriveListsOnlyTheNewTab) {
    BuildScene();
    Ui().ShowPanel(kShop);
    ASSERT_TRUE(Entries().empty()) << "the entry template is still on its way";
    // No frame has passed since the panel was shown, so the first tab's entries are still awaited
    // when the second tab asks for its own.
    EXPECT_TRUE(Tap(kShop, "tabs/heroSkill"));
    Frames(3);
    std::vector<ShopItem*> entries = Entries();
    ASSERT_EQ(entries.size(), 3u);
    for (ShopItem* item : entries)
        EXPECT_EQ(item->data->skillType, 1);
    // The list's own Items is counted too, as leftovers there need not show among the child nodes.
    EXPECT_EQ(Shop()->List()->Items.size(), 3u);
}

// Shown again with the hero tab still on, the shop lists the hero records that its purchases raise.
TEST_F(ShopTest, ShownAgainTheShopListsTheTabThatIsOn) {
    ShowShop();
    Tap(kShop, "tabs/heroSkill");
    Frames(2);
    Tap(kShop, "back");
    EXPECT_TRUE(Shown("MainPanel"));
    EXPECT_FALSE(Shown(kShop));
    // The back button opened the main panel, which is put away again before the shop returns.
    Ui().HidePanel("MainPanel");
    Ui().ShowPanel(kShop);
    Frames(2);
    ASSERT_TRUE(Get<eng::Toggle>(kShop, "tabs/heroSkill")->IsOn());
    EXPECT_EQ(Shop()->shopItemType, ShopItemType::HeroSkill);
    std::vector<ShopItem*> entries = Entries();
    ASSERT_EQ(entries.size(), 3u);
    DataSave::SetCoin(1e6f);
    ShopItem* maxPeople = EntryShowing(UpgradeType::MaxPeople);
    ASSERT_TRUE(maxPeople);
    EXPECT_EQ(maxPeople->data, DataSave::GetHeroSkillData(UpgradeType::MaxPeople));
    Buy(maxPeople);
    EXPECT_EQ(DataSave::GetHeroSkillData(UpgradeType::MaxPeople)->id, 2);
    EXPECT_EQ(DataSave::GetHeroSkillData(UpgradeType::MaxPeople)->_value, 11);
    EXPECT_EQ(TitleOf(maxPeople), "提高穿透(等级:2)");
}

TEST_F(ShopTest, LeavingDropsTheEntriesAndTheCoinListener) {
    // Counted before the shop opens, so that listeners of others do not matter: two shows may add
    // one listener in all, and leaving must take it away.
    int before = MsgEventSystem::ListenerCount(Define::Event_CoinChange);
    ShowShop();
    Ui().ShowPanel(kShop);  // shown twice without being hidden
    Frames(1);
    EXPECT_EQ(MsgEventSystem::ListenerCount(Define::Event_CoinChange), before + 1);
    DataSave::SetCoin(777);
    EXPECT_EQ(Text(kShop, "coinBar/coinText"), "777");
    Tap(kShop, "back");
    Frames(1);
    EXPECT_EQ(MsgEventSystem::ListenerCount(Define::Event_CoinChange), before);
    // ChildCount, unlike Entries, also counts nodes that are only marked for destruction, hence
    // the frame after the tap.
    EXPECT_EQ(Content()->GetNode()->ChildCount(), 0);
}

// What an entry says about a record: the purchase's result (at the top, where nothing more is sold,
// the description of the value reached), the value now, and the price, which the top shows too.
struct EntryTextCase {
    int skillType;
    UpgradeType type;
    int level;
    float value;
    const char* title;
    const char* des;
    const char* current;
    const char* cost;
};

class ShopItemTextTest : public MenuFixture, public ::testing::WithParamInterface<EntryTextCase> {};

TEST_P(ShopItemTextTest, ShowsTheLevelWhatTheNextPurchaseGivesTheValueNowAndThePrice) {
    const EntryTextCase& c = GetParam();
    // Loaded at once, so the entry can be made without waiting for frames. The record is a local
    // one, free to combine levels and values that a save would reach only after many purchases.
    auto templ = eng::AssetSystem::Instance().LoadNow<eng::Template>("shopItem");
    ASSERT_TRUE(templ);
    eng::Node* node = templ->Instantiate(scene->Root());
    auto* item = node->GetComponent<ShopItem>();
    ASSERT_TRUE(item);
    ASSERT_TRUE(item->current);
    BaseAttData record;
    record.id = c.level;
    record.skillType = static_cast<int16_t>(c.skillType);
    record.type = c.type;
    record._value = c.value;
    // A marker for the case in which SetUIInfo writes no title: the hero CoolDown record must
    // leave this word standing, with its other texts empty but the price filled in.
    item->title->SetText("unchanged");
    item->SetUIInfo(record);
    EXPECT_EQ(item->title->Text(), c.title);
    EXPECT_EQ(item->des->Text(), c.des);
    EXPECT_EQ(item->current->Text(), c.current);
    EXPECT_EQ(item->cost->Text(), c.cost);
    EXPECT_EQ(item->_coin, record.cost());
    // The icon is read only after two frames, while the texts are there as soon as SetUIInfo
    // returns.
    Frames(2);
    EXPECT_EQ(item->icon->SpriteName(), NameOf(c.type));
}

INSTANTIATE_TEST_SUITE_P(
    Records, ShopItemTextTest,
    ::testing::Values(EntryTextCase{0, UpgradeType::Att, 3, 85, "提升攻击(等级:3)", "攻击力提升至92",
                                    "当前85", "金币:150"},
                      EntryTextCase{0, UpgradeType::Range, 2, 750, "提高射程(等级:2)",
                                    "自动攻击检测范围提升至800.0米.", "当前750.0", "金币:100"},
                      EntryTextCase{0, UpgradeType::Range, 15, 1400, "提高射程(等级:Max)",
                                    "自动攻击检测范围提升至1400.0米.", "当前1400.0", "金币:750"},
                      EntryTextCase{0, UpgradeType::CoolDown, 1, 10, "减低冷却(等级:1)",
                                    "冷却时间减低9.95秒.", "当前10.00", "金币:150"},
                      EntryTextCase{0, UpgradeType::CoolDown, 141, 2.99998f, "减低冷却(等级:Max)",
                                    "冷却时间减低3.00秒.", "当前3.00", "金币:21150"},
                      // The title reads Max a level before the last purchase, which is still sold.
                      EntryTextCase{0, UpgradeType::MaxPeople, 10, 10, "提高穿透(等级:Max)",
                                    "最大攻击人数提升至11人.", "当前10", "金币:2000"},
                      EntryTextCase{0, UpgradeType::PlusHp, 4, 8000, "城防血量(等级:4)",
                                    "城墙血量提升至9000.", "当前8000", "金币:600"},
                      EntryTextCase{0, UpgradeType::PlusHp, 96, 100000, "城防血量(等级:Max)",
                                    "城墙血量提升至100000.", "当前100000", "金币:14400"},
                      EntryTextCase{1, UpgradeType::Att, 1, 200, "提升攻击(等级:1)", "攻击力提升至250",
                                    "当前200", "金币:100"},
                      EntryTextCase{1, UpgradeType::Range, 1, 4, "提高射程(等级:1)", "攻击范围提升至5.0米.",
                                    "当前4.0", "金币:150"},
                      EntryTextCase{1, UpgradeType::Range, 3, 5.5f, "提高射程(等级:Max)",
                                    "攻击范围提升至5.5米.", "当前5.5", "金币:450"},
                      // At the top already, though the title waits for a value above 5.
                      EntryTextCase{1, UpgradeType::Range, 2, 5, "提高射程(等级:2)", "攻击范围提升至5.0米.",
                                    "当前5.0", "金币:300"},
                      EntryTextCase{1, UpgradeType::MaxPeople, 11, 20, "提高穿透(等级:Max)",
                                    "最大攻击人数提升至21人.", "当前20", "金币:2200"},
                      EntryTextCase{1, UpgradeType::CoolDown, 1, 10, "unchanged", "", "", "金币:150"}),
    [](const ::testing::TestParamInfo<EntryTextCase>& param) {
        // Test names must be unique within the suite, so two cases may not share table, type and
        // level; an example is BaseRangeLevel15.
        return std::string(param.param.skillType == 0 ? "Base" : "Hero") +
               std::string(NameOf(param.param.type)) + "Level" + std::to_string(param.param.level);
    });
