/*
 * Opens the prompt panel from the main panel's button for a level of a small wave table and checks
 * the enemy cards, skill icons, texts and detail window it builds. The fixture writes the table
 * before building the scene, and Open chooses the level before tapping the button. Cards and icons
 * appear some frames after the panel, so the tests let frames pass before reading the nodes under
 * carRoot and skillIconRoot. Closing has to empty both roots and reset the counters, or the next
 * showing would place its cards on top of old state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/data/Define.h"
#include "game/ui/EnemyCard.h"
#include "game/ui/PromptPanel.h"
#include "support/MenuFixture.h"

namespace {
const std::string kPrompt = "PromptPanel";

// Level 1: four troop types, infantry twice (its first row counts), two of them suggesting the
// basic attack. Level 2: all eight marching types. Level 3: a type without a card picture of its own.
const char* kWaves = R"([
  {"id": 1, "count": 3, "type": 1, "level": 3},
  {"id": 1, "count": 2, "type": 3, "level": 4},
  {"id": 1, "count": 3, "type": 1, "level": 5},
  {"id": 1, "count": 1, "type": 10, "level": 6},
  {"id": 1, "count": 2, "type": 2, "level": 2},
  {"id": 2, "count": 1, "type": 1, "level": 1}, {"id": 2, "count": 1, "type": 2, "level": 1},
  {"id": 2, "count": 1, "type": 3, "level": 1}, {"id": 2, "count": 1, "type": 4, "level": 1},
  {"id": 2, "count": 1, "type": 5, "level": 1}, {"id": 2, "count": 1, "type": 6, "level": 1},
  {"id": 2, "count": 1, "type": 7, "level": 1}, {"id": 2, "count": 1, "type": 10, "level": 1}
])";
}  // namespace

class PromptPanelTest : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        // Written before BuildScene, so that whatever reads the table while the scene starts finds
        // these rows.
        Write("config/waveInfo.json", kWaves);
        BuildScene();
    }
    void Open(int level) {
        // The level is set before the tap, because the panel takes its content from it when shown.
        DataSave::CurrenWave = level;
        Ui().ShowPanel("MainPanel");
        ASSERT_TRUE(Tap("MainPanel", "promptBtn"));
        // The card template arrives after the panel is shown; without these frames Cards() and
        // Icons() would come back empty.
        Frames(3);
    }
    PromptPanel* Prompt() const { return Panel(kPrompt)->GetComponent<PromptPanel>(); }
    // Leaves out children already marked for destruction, which stay in the list until a later
    // frame. The pointers are borrowed from the scene and go stale once the nodes are destroyed.
    std::vector<eng::Node*> Live(const std::string& root) const {
        std::vector<eng::Node*> out;
        for (const auto& child : At(kPrompt, root)->Children())
            if (!child->DestroyRequested()) out.push_back(child.get());
        return out;
    }
    std::vector<eng::Node*> Cards() const { return Live("carRoot"); }
    std::vector<eng::Node*> Icons() const { return Live("skillIconRoot"); }
};

TEST_F(PromptPanelTest, FourTroopTypesGiveThreeCardsAboveAndOneBelow) {
    Open(1);
    std::vector<eng::Node*> cards = Cards();
    ASSERT_EQ(cards.size(), 4u);
    // Three cards fill the upper row 200 apart; index 3 starts the lower row at x = 0, y = -230.
    const eng::Vec3 expected[] = {{0, 0, 0}, {200, 0, 0}, {400, 0, 0}, {0, -230, 0}};
    // Order of first appearance in the rows of level 1: types 1, 3, 10, 2. The second infantry row
    // adds no card.
    const CharactorType types[] = {CharactorType::Infantry, CharactorType::Hypaspist, CharactorType::Leader,
                                   CharactorType::Cavalry};
    for (size_t i = 0; i < cards.size(); ++i) {
        EXPECT_EQ(cards[i]->LocalPosition(), expected[i]) << i;
        EnemyCard* card = cards[i]->GetComponent<EnemyCard>();
        ASSERT_TRUE(card);
        EXPECT_EQ(card->type, types[i]);
        eng::Node* picture = cards[i]->Find("Image");
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->GetComponent<eng::Image>()->SpriteName(), NameOf(types[i]));
    }
    EXPECT_EQ(Prompt()->Cardindex, 4);
    // A separator follows the last entry too. Infantry shows level 3 from its first row, not 5
    // from the later one.
    EXPECT_EQ(Text(kPrompt, "desText"), "枪兵:Lv.3、盾兵:Lv.4、首领:Lv.6、骑兵:Lv.2、")
        << "each type once, with the level of its first group";
}

TEST_F(PromptPanelTest, EachSuggestedSkillIsShownOnce) {
    Open(1);
    std::vector<eng::Node*> icons = Icons();
    ASSERT_EQ(icons.size(), 3u) << "infantry and the leader both suggest the basic attack";
    std::vector<std::string> sprites;
    for (size_t i = 0; i < icons.size(); ++i) {
        EXPECT_EQ(icons[i]->LocalPosition(), (eng::Vec3{100.0f * static_cast<float>(i), 0, 0}));
        sprites.push_back(icons[i]->GetComponent<eng::Image>()->SpriteName());
    }
    EXPECT_EQ(sprites, (std::vector<std::string>{"pugong", "lei", "feng"}));
    // The filter holds the sprite names already placed, in display order; that is how a repeated
    // suggestion is recognised.
    EXPECT_EQ(Prompt()->filter, sprites);
}

TEST_F(PromptPanelTest, TheTipIsOneOfTheTips) {
    // The tip may differ between showings, so several are checked for membership in the list
    // rather than for one text.
    for (int showing = 0; showing < 5; ++showing) {
        Open(1);
        std::string tip = Text(kPrompt, "tipText");
        EXPECT_NE(std::find(Define::tips.begin(), Define::tips.end(), tip), Define::tips.end()) << tip;
        Tap(kPrompt, "closeBtn");
    }
}

TEST_F(PromptPanelTest, ACardOpensTheDetailsOfItsType) {
    Open(1);
    eng::Node* cavalry = Cards().at(3);
    EXPECT_FALSE(At(kPrompt, "secondWind")->ActiveSelf());
    // Click returns the node that received it, so equality also proves that nothing covers the
    // card.
    EXPECT_EQ(input->Click(cavalry), cavalry);
    Frames(2);
    EXPECT_TRUE(At(kPrompt, "secondWind")->ActiveSelf());
    EXPECT_EQ(Text(kPrompt, "secondWind/window/iconName"), "骑兵");
    EXPECT_EQ(Text(kPrompt, "secondWind/window/des"), *Define::PropertiesMap.Find(CharactorType::Cavalry));
    EXPECT_EQ(SpriteOf(kPrompt, "secondWind/window/img"), "Cavalry");
    EXPECT_TRUE(Tap(kPrompt, "secondWind/window/subCloseBtn"));
    EXPECT_FALSE(At(kPrompt, "secondWind")->ActiveSelf());
    EXPECT_TRUE(Shown(kPrompt));
}

TEST_F(PromptPanelTest, EveryMarchingTroopTypeHasItsTexts) {
    for (CharactorType type : kAllCharactorTypes) {
        // Types without a troop behaviour are skipped, since they need no entry in the three maps.
        if (!HasTroopBehaviour(type)) continue;
        EXPECT_TRUE(Define::NameMap.Find(type)) << NameOf(type);
        EXPECT_TRUE(Define::SuggestMap.Find(type)) << NameOf(type);
        EXPECT_TRUE(Define::PropertiesMap.Find(type)) << NameOf(type);
    }
}

// Eight cards reach x = 800 in their own frame: the card root is scaled so that all of them stay
// on screen and inside the panel.
TEST_F(PromptPanelTest, EightCardsFitOnScreen) {
    Open(2);
    std::vector<eng::Node*> cards = Cards();
    ASSERT_EQ(cards.size(), 8u);
    // Index 7 is the fifth card of the lower row: (7 - 3) * 200 = 800.
    EXPECT_EQ(cards[7]->LocalPosition(), (eng::Vec3{800, -230, 0}));
    auto panel = CanvasBox(At(kPrompt, "bg"));
    for (eng::Node* card : cards) {
        // A box is left, bottom, right, top, with y growing upwards. The cards may reach 20 units
        // into the text's box.
        auto box = CanvasBox(card);
        EXPECT_GE(box[0], panel[0]) << card->Name();
        EXPECT_LE(box[2], panel[2]);
        EXPECT_GE(box[1], CanvasBox(At(kPrompt, "desText"))[3] - 20) << "the cards stay above the text";
        EXPECT_LE(box[3], CanvasBox(At(kPrompt, "title"))[1]);
    }
    // A card can still be tapped where it is drawn.
    EXPECT_EQ(input->Click(cards[7]), cards[7]);
    EXPECT_EQ(Text(kPrompt, "secondWind/window/iconName"), "首领");
}

TEST_F(PromptPanelTest, ClosingClearsTheCardsAndTheNextShowingStartsAfresh) {
    Open(2);
    ASSERT_TRUE(Tap(kPrompt, "closeBtn"));
    EXPECT_FALSE(Shown(kPrompt));
    // Destroyed children leave the root after a frame, so ChildCount would still include them
    // right after the tap.
    Frames(1);
    EXPECT_EQ(At(kPrompt, "carRoot")->ChildCount(), 0);
    EXPECT_EQ(At(kPrompt, "skillIconRoot")->ChildCount(), 0);
    EXPECT_EQ(Prompt()->Cardindex, 0);
    EXPECT_EQ(Prompt()->Iconindex, 0);
    EXPECT_TRUE(Prompt()->filter.empty());
    Open(1);
    ASSERT_EQ(Cards().size(), 4u);
    // A counter left at 8 by the previous showing would put this card further along the lower row.
    EXPECT_EQ(Cards()[3]->LocalPosition(), (eng::Vec3{0, -230, 0}));
    EXPECT_EQ(Icons().size(), 3u);
}

// Cards whose template arrives after the panel was closed are not placed.
TEST_F(PromptPanelTest, ClosedBeforeTheCardsArriveItPlacesNone) {
    // Open is not used here because it waits for the cards; the close has to come in the same
    // frame as the tap.
    DataSave::CurrenWave = 1;
    Ui().ShowPanel("MainPanel");
    Tap("MainPanel", "promptBtn");
    Tap(kPrompt, "closeBtn");
    Frames(3);
    EXPECT_EQ(At(kPrompt, "carRoot")->ChildCount(), 0);
    EXPECT_EQ(At(kPrompt, "skillIconRoot")->ChildCount(), 0);
}
