#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Template.h"
#include "support/BattleScreenFixture.h"

namespace {
const std::string kSelect = "SkillSelectPanel";
const std::string kBattle = "BattlePanel";

std::shared_ptr<SkillUIData> MakeCard(SkillType key, UpgradeType tp, std::string des, std::string icon) {
    auto card = std::make_shared<SkillUIData>();
    card->erro = 0;
    card->key = key;
    card->upgradeType = tp;
    card->des = std::move(des);
    card->iconName = std::move(icon);
    return card;
}
}  // namespace

class SkillSelectPanelTest : public BattleScreenFixture {
protected:
    // A battle paused for a card offer, as the controller opens it.
    void OpenWith(const SkillMgr::Offer& offer) {
        StartBattle();
        SkillMgr::Instance().data = offer;
        DataSave::_state = GameState::OpenUI;
        EnemyMgr::Instance().PauseSpawn();
        Ui().ShowPanel(kSelect);
        Frames(1);  // the icons load
    }
    void WaitOutTheGuard() { Seconds(SkillSelectPanel::kInputGuardSeconds + 0.05f); }
    static std::string CardPath(int i, const std::string& part) {
        return "cards/card" + std::to_string(i) + "/" + part;
    }
};

// An offer of one unlock card shows only the first card, with the badge and its text.
TEST_F(SkillSelectPanelTest, AnOfferOfOneUnlockCardShowsOnlyTheFirstCard) {
    OpenWith(
        {MakeCard(SkillType::Huo, UpgradeType::GetSkill, SkillKeys::Card_Unlock, "huo"), nullptr, nullptr});
    EXPECT_TRUE(Active(kSelect, "cards/card0"));
    EXPECT_FALSE(Active(kSelect, "cards/card1"));
    EXPECT_FALSE(Active(kSelect, "cards/card2"));
    EXPECT_TRUE(Active(kSelect, CardPath(0, "newGo")));
    EXPECT_EQ(Text(kSelect, CardPath(0, "des")), "解锁技能");
    EXPECT_EQ(Get<eng::Image>(kSelect, CardPath(0, "skillIcon"))->SpriteName(), "huo");
}

// Upgrade cards carry no badge; a slot that says "no card" hides its card like an empty one.
TEST_F(SkillSelectPanelTest, UpgradeCardsHaveNoBadgeAndEmptySlotsHideTheirCards) {
    auto none = std::make_shared<SkillUIData>();  // erro 1
    OpenWith({MakeCard(SkillType::Lei, UpgradeType::Att, "伤害:2级\n\n伤害提升至80-100点", "lei"),
              MakeCard(SkillType::Bing, UpgradeType::GetSkill, SkillKeys::Card_Unlock, "bing"), none});
    EXPECT_TRUE(Active(kSelect, "cards/card0"));
    EXPECT_FALSE(Active(kSelect, CardPath(0, "newGo")));
    EXPECT_EQ(Text(kSelect, CardPath(0, "des")), "伤害:2级\n\n伤害提升至80-100点");
    EXPECT_TRUE(Active(kSelect, CardPath(1, "newGo")));
    EXPECT_FALSE(Active(kSelect, "cards/card2"));
}

// For the first 1.5 s a tap on a card reaches the cover, not the card; afterwards it chooses.
TEST_F(SkillSelectPanelTest, ATapDuringTheFirstSecondAndAHalfDoesNothing) {
    OpenWith(
        {MakeCard(SkillType::Huo, UpgradeType::GetSkill, SkillKeys::Card_Unlock, "huo"), nullptr, nullptr});
    Seconds(1.4f);
    EXPECT_FALSE(Tap(kSelect, "cards/card0"));
    EXPECT_TRUE(Shown(kSelect));
    EXPECT_FALSE(SkillMgr::Instance().HasSkill(SkillType::Huo));
    EXPECT_EQ(events.Count(BattleKeys::Event_GetBackBattle), 0);
    EXPECT_EQ(DataSave::_state, GameState::OpenUI);

    Seconds(0.15f);
    ASSERT_TRUE(Tap(kSelect, "cards/card0"));
    EXPECT_FALSE(Shown(kSelect));
    EXPECT_TRUE(SkillMgr::Instance().HasSkill(SkillType::Huo));
    EXPECT_EQ(events.Count(BattleKeys::Event_GetBackBattle), 1) << "one per choice";
    EXPECT_EQ(DataSave::_state, GameState::Battle);
    for (const eng::Ref<CardItem>& card : Select().cardList) {
        EXPECT_FALSE(card->CallBcak);
        EXPECT_FALSE(card->_data);
    }

    // The unlocked element gets its icon above the basic attack's.
    Frames(1);
    ASSERT_EQ(Icons().size(), 2u);
    EXPECT_EQ(Icons()[1]->type, SkillType::Huo);
    EXPECT_FLOAT_EQ(Icons()[1]->GetNode()->LocalPosition().y, 0);
}

// After a watched refresh video the same cards are shown again, and choosing one applies the
// upgrade once and resumes the battle once.
TEST_F(SkillSelectPanelTest, ARefreshVideoShowsTheSameOfferAndOneChoiceAppliesOnce) {
    StartBattle();
    SkillMgr::Instance().UpdateSkill(SkillType::Lei, UpgradeType::GetSkill);
    std::shared_ptr<ISkill> lei = SkillMgr::Instance().GetSkill(SkillType::Lei);
    ASSERT_NE(lei, nullptr);
    ASSERT_EQ(lei->_data()->attLevel, 1);
    const SkillMgr::Offer offer{
        MakeCard(SkillType::Lei, UpgradeType::Att, "伤害:2级\n\n伤害提升至80-100点", "lei"),
        MakeCard(SkillType::Tu, UpgradeType::GetSkill, SkillKeys::Card_Unlock, "tu"),
        MakeCard(SkillType::Feng, UpgradeType::GetSkill, SkillKeys::Card_Unlock, "feng")};
    SkillMgr::Instance().data = offer;
    DataSave::_state = GameState::OpenUI;
    Ui().ShowPanel(kSelect);
    WaitOutTheGuard();
    for (int i = 0; i < 3; ++i)
        Get<eng::Label>(kSelect, CardPath(i, "des"))->SetText("");

    ADMgr::Instance().HouseAd()->ForceNext(eng::HouseAdSdk::Outcome::Complete);
    ASSERT_TRUE(Tap(kSelect, "freshBtn"));
    Frames(2);  // the video ends in its first frame
    EXPECT_EQ(SkillMgr::Instance().GetSkillDatas(), offer) << "nothing was drawn anew";
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Text(kSelect, CardPath(i, "des")), offer[i]->des) << i;
    EXPECT_TRUE(Shown(kSelect));
    EXPECT_EQ(events.Count(BattleKeys::Event_GetBackBattle), 0);

    Frames(2);  // the house ad's overlay has gone
    ASSERT_TRUE(Tap(kSelect, "cards/card0"));
    EXPECT_EQ(lei->_data()->attLevel, 2) << "applied once, though the cards were loaded twice";
    EXPECT_FLOAT_EQ(lei->_data()->att, 80);
    EXPECT_EQ(events.Count(BattleKeys::Event_GetBackBattle), 1);
    EXPECT_FALSE(SkillMgr::Instance().HasSkill(SkillType::Tu));
}

// A video that fails says so and leaves the cards as they were.
TEST_F(SkillSelectPanelTest, AFailedRefreshVideoLeavesTheCards) {
    OpenWith(
        {MakeCard(SkillType::Huo, UpgradeType::GetSkill, SkillKeys::Card_Unlock, "huo"), nullptr, nullptr});
    WaitOutTheGuard();
    Toasts();
    ADMgr::Instance().HouseAd()->ForceNext(eng::HouseAdSdk::Outcome::Fail);
    Tap(kSelect, "freshBtn");
    Frames(1);
    EXPECT_EQ(Toasts(), (std::vector<std::string>{"未获得奖励，请重试"}));
    EXPECT_TRUE(Shown(kSelect));
    EXPECT_TRUE(Active(kSelect, "cards/card0"));
    EXPECT_EQ(events.Count(BattleKeys::Event_GetBackBattle), 0);
}

// In a battle, the fourth kill of a 30-soldier level pauses it and offers three different unlock
// cards; the choice grants the element and the battle goes on.
TEST_F(SkillSelectPanelTest, KillsBringUpTheCardsAndTheChoiceGrantsTheSkill) {
    StartBattle();
    Kills(3);
    EXPECT_FALSE(Shown(kSelect));
    Kills(1);
    ASSERT_TRUE(Shown(kSelect));
    EXPECT_EQ(DataSave::_state, GameState::OpenUI);
    std::vector<SkillType> offered;
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(Active(kSelect, CardPath(i, "newGo"))) << i;
        EXPECT_EQ(Text(kSelect, CardPath(i, "des")), "解锁技能") << i;
        offered.push_back(Select().cardList[i]->_data->key);
    }
    EXPECT_NE(offered[0], offered[1]);
    EXPECT_NE(offered[1], offered[2]);
    EXPECT_NE(offered[0], offered[2]);

    WaitOutTheGuard();
    ASSERT_TRUE(Tap(kSelect, "cards/card2"));
    EXPECT_TRUE(SkillMgr::Instance().HasSkill(offered[2]));
    EXPECT_EQ(DataSave::_state, GameState::Battle);
    EXPECT_EQ(events.Count(BattleKeys::Event_GetBackBattle), 1);
}

// Beside its text, a card names its skill; an unlock card also says what the skill does.
TEST_F(SkillSelectPanelTest, CardsNameTheirSkillAndUnlockCardsSayWhatItDoes) {
    OpenWith({MakeCard(SkillType::Tu, UpgradeType::GetSkill, SkillKeys::Card_Unlock, "tu"),
              MakeCard(SkillType::Feng, UpgradeType::CoolDown, "冷却:2级\n\n冷却时间缩减至3秒", "feng"),
              nullptr});
    EXPECT_EQ(Text(kSelect, CardPath(0, "skillName")), "滚石\n碾过一排敌人");
    EXPECT_EQ(Text(kSelect, CardPath(0, "des")), "解锁技能");
    EXPECT_EQ(Text(kSelect, CardPath(1, "skillName")), "旋风");
    EXPECT_EQ(Text(kSelect, CardPath(1, "des")), "冷却:2级\n\n冷却时间缩减至3秒");
}

// The names are a table of the panel's template: a row naming no skill, or no name, is an error
// that names the file and the row.
TEST_F(SkillSelectPanelTest, ABadSkillNameRowIsAContentErrorNamingItsPlace) {
    const struct {
        const char* row;
        const char* field;
    } cases[] = {{R"({"skill": "Sand", "name": "流沙", "effect": "x"})", "skillNames[1].skill"},
                 {R"({"skill": "Huo", "effect": "x"})", "skillNames[1].name"}};
    for (const auto& c : cases) {
        std::string json = R"({"name": "p", "components": [{"type": "SkillSelectPanel", "skillNames": [)"
                           R"({"skill": "Lei", "name": "雷电", "effect": "劈中一片敌人"}, )" +
                           std::string(c.row) + "]}]}";
        std::string error;
        auto templ = eng::Template::Parse(json, "templates/p.json", error);
        EXPECT_EQ(templ, nullptr) << c.row;
        EXPECT_NE(error.find("templates/p.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.field), std::string::npos) << error;
    }
}
