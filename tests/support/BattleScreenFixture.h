#pragma once
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/ads/HouseAdSdk.h"
#include "engine/anim/Skeleton.h"
#include "engine/input/PointerInput.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "game/GameComponents.h"
#include "game/battle/Agent.h"
#include "game/battle/EnemyMgr.h"
#include "game/battle/GameLogic.h"
#include "game/battle/WeatherMgr.h"
#include "game/data/BattleKeys.h"
#include "game/data/DataMgr.h"
#include "game/data/DataSave.h"
#include "game/data/Define.h"
#include "game/framework/ADMgr.h"
#include "game/framework/MsgEventSystem.h"
#include "game/framework/MsgMgr.h"
#include "game/framework/UIManager.h"
#include "game/skills/ISkill.h"
#include "game/skills/SkillKeys.h"
#include "game/skills/SkillMgr.h"
#include "game/ui/BattlePanel.h"
#include "game/ui/BattleScreenComponents.h"
#include "game/ui/BattleScreenKeys.h"
#include "game/ui/CardItem.h"
#include "game/ui/FirstBattleHints.h"
#include "game/ui/HeartenPanel.h"
#include "game/ui/MenuComponents.h"
#include "game/ui/SkillItem.h"
#include "game/ui/SkillSelectPanel.h"
#include "support/DataFixture.h"

// Counts the dispatches of the events the battle screens send, as the battle controller and the
// skills would hear them.
class ScreenEvents : public eng::Object {
public:
    void Listen() {
        for (const EventKey<>& key : {BattleKeys::Event_GetBackBattle, BattleKeys::Event_ReleaseHeroSkill,
                                      BattleKeys::Event_BackToMainPanel}) {
            std::string name(key.Name());
            MsgEventSystem::AddListener(key, this, "Count", [this, name] { ++counts[name]; });
        }
        MsgEventSystem::AddListener(SkillKeys::Event_autoAttack, this, "Mode",
                                    [this](bool on) { modes.push_back(on); });
    }
    int Count(std::string_view key) const {
        auto it = counts.find(key);
        return it == counts.end() ? 0 : it->second;
    }
    std::map<std::string, int, std::less<>> counts;
    std::vector<bool> modes;
};

// The shipped game scene (battlefield, wall, the battle's roots, the nine panels from their
// templates and the loading screen, waited out) with its own wave table: level 1 holds 30 foot soldiers, so
// the first card comes at the fourth kill. Taps go through the real pointer routing; the house ad's videos
// end in their first frame.
class BattleScreenFixture : public DataFixture {
protected:
    static constexpr int kLevelSize = 30;

    void SetUp() override {
        DataFixture::SetUp();
        // Level 1's hints would cover the screen: the tests that want them ask for them again.
        FirstBattleHints::SetAllSeen(true);
        RegisterGameComponents();
        RegisterMenuComponents();
        RegisterBattleScreenComponents();
        Write("config/waveInfo.json", R"([{"id": 1, "count": 30, "type": 1, "level": 1},
                                          {"id": 2, "count": 40, "type": 1, "level": 1}])");
        canvas = eng::SceneLoader::Load(*scene, "game");
        ASSERT_NE(canvas, nullptr) << eng::Log::TakeRecent().size() << " log lines";
        input = std::make_unique<eng::PointerInput>(*scene);
        Frames(2);  // the tables arrive: the controller listens and shows the main panel
        ASSERT_TRUE(DataMgr::Instance().IsCompleteLoad());
        // The loading screen covers everything until it has faded.
        for (int i = 0; i < 600 && LoadingScreenUp(); ++i)
            Frames(1);
        ASSERT_FALSE(LoadingScreenUp());
        ASSERT_TRUE(Shown(Define::Panel_Main));
        if (eng::HouseAdSdk* house = ADMgr::Instance().HouseAd()) {
            eng::HouseAdSdk::Settings s = house->GetSettings();
            s.skipCountdown = true;
            house->SetSettings(s);
        }
        events.Listen();
        Toasts();
    }
    void TearDown() override {
        input.reset();
        DataFixture::TearDown();
    }

    bool LoadingScreenUp() const {
        eng::Node* loading = canvas->FindChild("LoadingPanel");
        return loading && !loading->DestroyRequested() && loading->ActiveInHierarchy();
    }
    // Level 1 starts as the main panel's start button starts it; the spawner is held back so
    // that no soldier reaches the wall during a test.
    void StartBattle() {
        DataSave::CurrenWave = 1;
        ASSERT_TRUE(Logic().agent->QuickStart(1));
        EnemyMgr::Instance().PauseSpawn();
        Frames(1);  // the skill icon's template arrives
        Toasts();
    }
    // The battle panel's 退出, answered 确定; false when a button was not there to press.
    bool LeaveBattle() { return Tap("BattlePanel", "hud/exit") && Tap("ConfirmPanel", "window/okBtn"); }
    // Only the battle panel, shown and initialised for a level of `count`, with no battle running.
    void ShowBattlePanel(int count = kLevelSize) {
        Ui().HidePanel(Define::Panel_Main);
        Ui().ShowPanel(Define::Panel_Battle);
        Battle().Init(count, 0, 5000);
        Toasts();
    }
    void Kills(int n) {
        for (int i = 0; i < n; ++i)
            MsgEventSystem::Dispatch(BattleKeys::Event_EnemyDeath, 1);
    }
    void Blow(float damage) { MsgEventSystem::Dispatch(BattleKeys::Event_OnEnemyDoAttack, damage); }

    GameLogic& Logic() { return *GameLogic::Instance(); }
    static UIManager& Ui() { return *UIManager::Instance(); }
    static BattlePanel& Battle() { return *Ui().GetPanelComponent<BattlePanel>(Define::Panel_Battle); }
    static SkillSelectPanel& Select() {
        return *Ui().GetPanelComponent<SkillSelectPanel>(Define::Panel_SkillSelect);
    }
    static HeartenPanel& Hearten() {
        return *Ui().GetPanelComponent<HeartenPanel>(BattleScreenKeys::Panel_Hearten);
    }
    static bool Shown(const std::string& panel) { return Ui().GetPanelActive(panel); }

    static eng::Node* At(const std::string& panel, const std::string& path) {
        eng::Node* p = Ui().GetPanel(panel);
        eng::Node* n = p ? p->Find(path) : nullptr;
        EXPECT_TRUE(n) << panel << "/" << path;
        return n;
    }
    template <class T>
    static T* Get(const std::string& panel, const std::string& path) {
        eng::Node* n = At(panel, path);
        return n ? n->GetComponent<T>() : nullptr;
    }
    static std::string Text(const std::string& panel, const std::string& path) {
        auto* label = Get<eng::Label>(panel, path);
        return label ? label->Text() : "<no label>";
    }
    static float Fill(const std::string& panel, const std::string& path) {
        auto* image = Get<eng::Image>(panel, path);
        return image ? image->FillAmount() : -1;
    }
    static bool Active(const std::string& panel, const std::string& path) {
        eng::Node* n = At(panel, path);
        return n && n->ActiveInHierarchy();
    }
    static bool Pressable(const std::string& panel, const std::string& path) {
        auto* button = Get<eng::Button>(panel, path);
        return button && button->Interactable();
    }
    // A tap on the centre of the node, routed as the player's; a success when the node (or a
    // child) took it, else a failure naming what did.
    ::testing::AssertionResult Tap(const std::string& panel, const std::string& path) {
        eng::Node* n = At(panel, path);
        if (!n) return ::testing::AssertionFailure() << "no node " << path;
        eng::Node* hit = input->Click(n);
        if (hit && (hit == n || n->IsAncestorOf(hit))) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "the tap on " << n->Path() << " reached " << (hit ? hit->Path() : std::string("nothing"));
    }
    static std::vector<std::string> Toasts() { return MsgMgr::Instance().TakeShown(); }

    // The skill icons under the battle panel, in order, without those waiting for destruction.
    static std::vector<SkillItem*> Icons() {
        std::vector<SkillItem*> out;
        if (eng::Node* root = Battle().IconRoot())
            for (const auto& child : root->Children())
                if (!child->DestroyRequested())
                    if (auto* item = child->GetComponent<SkillItem>()) out.push_back(item);
        return out;
    }
    static SkillData Skill(SkillType type, std::string icon, float cooldown = 4, float range = 150) {
        SkillData d;
        d.type = ToInt(type);
        d.iconName = std::move(icon);
        d.cooldown = cooldown;
        d.range = range;
        return d;
    }
    static std::shared_ptr<SkillData> BasicAttack() {
        std::shared_ptr<ISkill> skill = SkillMgr::Instance().GetSkill(SkillType::PuGong);
        return skill ? skill->_data() : nullptr;
    }

    eng::Node* canvas = nullptr;
    std::unique_ptr<eng::PointerInput> input;
    ScreenEvents events;
};
