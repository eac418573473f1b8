#pragma once
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/anim/Skeleton.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Node.h"
#include "engine/scene/Template.h"
#include "engine/ui/Label.h"
#include "game/GameComponents.h"
#include "game/battle/Agent.h"
#include "game/battle/EnemyMgr.h"
#include "game/battle/GameLogic.h"
#include "game/battle/SetUpFactory.h"
#include "game/battle/WeatherMgr.h"
#include "game/data/BattleKeys.h"
#include "game/data/DataMgr.h"
#include "game/data/DataSave.h"
#include "game/data/Define.h"
#include "game/enemies/BaseEnemy.h"
#include "game/enemies/EnemyAttribute.h"
#include "game/framework/IResetable.h"
#include "game/framework/MsgEventSystem.h"
#include "game/framework/ResMgr.h"
#include "game/framework/UIManager.h"
#include "support/DataFixture.h"

// Notes every floating number the node pool hands out, so a test can read what it showed.
class HudProbe : public eng::Component, public IResetable {
public:
    ENG_COMPONENT(HudProbe)
    static inline std::vector<eng::NodeRef> handedOut;
    void onReset() override { handedOut.push_back(GetNode()); }
};

// One floating number as it was shown.
struct ShownHud {
    std::string text;
    eng::Color color;
    double time = 0;
};

// The battle scene in small: the game entry with its roots (targetLine at y 377 in enemyRoot,
// arrowRoot at (0, 250)) under a canvas scaled 0.01, the managers, and the four panels the battle
// opens and closes. The tables are the test's own: enemy row 1 (att 10, hp 100) and row 2 (att 20,
// hp 1000); level 1 holds three foot soldiers of row 1. The effect templates are loaded up front,
// so every effect shows in the frame it is asked for.
class BattleFixture : public DataFixture {
protected:
    static constexpr const char* kScene = R"({
      "name": "Canvas", "scale": 0.01,
      "children": [
        {"name": "Managers", "components": [{"type": "UIManager"}, {"type": "AudioMgr"}, {"type": "NodePool"}]},
        {"name": "GameLogic", "components": [{"type": "GameLogic"}], "children": [
          {"name": "enemyRoot", "children": [{"name": "targetLine", "pos": [0, 377]}]},
          {"name": "arrowRoot", "pos": [0, 250]},
          {"name": "effectRoot"},
          {"name": "messgeRoot"}
        ]},
        {"name": "panelRoot", "children": [
          {"name": "MainPanel", "active": false, "components": [{"type": "MainPanel"}]},
          {"name": "BattlePanel", "active": false, "components": [{"type": "BattlePanel"}],
           "children": [{"name": "def", "pos": [0, 120]}]},
          {"name": "SkillSelectPanel", "active": false, "components": [{"type": "SkillSelectPanel"}]},
          {"name": "SettlementPanel", "active": false, "components": [{"type": "SettlementPanel"}]}
        ]}
      ]
    })";

    void SetUp() override {
        DataFixture::SetUp();
        RegisterGameComponents();
        eng::ComponentRegistry::Instance().Register<HudProbe>("HudProbe");
        HudProbe::handedOut.clear();
        Write("config/enemyInfo.json",
              R"([{"id": 1, "att": 10, "hp": 100}, {"id": 2, "att": 20, "hp": 1000}])");
        Write("config/waveInfo.json", R"([{"id": 1, "count": 3, "type": 1, "level": 1}])");
        std::string error;
        auto templ = eng::Template::Parse(kScene, "battle-scene.json", error);
        ASSERT_TRUE(templ) << error;
        canvas = templ->InstantiateNamed(scene->Root());
        Frames(2);  // the tables arrive: the controller listens and shows the main panel
        ASSERT_NE(GameLogic::Instance(), nullptr);
        ASSERT_NE(GameLogic::Instance()->agent, nullptr);
        ASSERT_EQ(DataMgr::Instance().enemyDatas.size(), 2u);
        PreloadTemplates();
        eng::Log::TakeRecent();
    }
    void TearDown() override {
        HudProbe::handedOut.clear();
        DataFixture::TearDown();
    }

    // The shipped effect templates, cached; the floating number with a probe on it.
    void PreloadTemplates() {
        Write("templates/HudProbe.json",
              R"({"base": "Hud", "name": "Hud", "components": [{"type": "HudProbe"}]})");
        std::string error, text;
        ASSERT_TRUE(eng::AssetSystem::Instance().ReadFile((overlay / "templates/HudProbe.json").string(),
                                                          text, error));
        auto hud =
            eng::Template::Parse(text, "templates/HudProbe.json", error, &eng::AssetSystem::Instance());
        ASSERT_TRUE(hud) << error;
        ResMgr::Instance().AllNodeDic[BattleKeys::Template_Hud] = hud;
        for (const std::string& key :
             {BattleKeys::Template_ZhuoShao, BattleKeys::Template_TuCi, BattleKeys::Template_ChuDian,
              BattleKeys::Template_ZhiLiao, BattleKeys::Template_FlyDeath, BattleKeys::Template_Arrow,
              BattleKeys::Template_ZhaoHuo, std::string("Infantry")}) {
            ResMgr::Instance().GetNodeAsyc(key,
                                           [key](const ResMgr::TemplatePtr& t) { EXPECT_TRUE(t) << key; });
        }
        eng::AssetSystem::Instance().CompleteAll();
    }

    // The object behind `p`; the test fails (with an exception) when there is none.
    template <class T>
    static T& Need(T* p, const char* what = "a node or component") {
        if (!p) throw std::runtime_error(std::string("missing ") + what);
        return *p;
    }

    GameLogic* Logic() { return &Need(GameLogic::Instance(), "GameLogic"); }
    Agent& TheAgent() { return Need(Logic()->agent.get(), "the battle controller"); }
    EnemyMgr& Mgr() { return EnemyMgr::Instance(); }
    eng::Node* EnemyRoot() { return &Need(Logic()->enemyRoot.get(), "enemyRoot"); }
    eng::Node* EffectRoot() { return &Need(Logic()->effectRoot.get(), "effectRoot"); }
    UIManager& Ui() { return Need(UIManager::Instance()); }
    bool Shown(const std::string& panel) { return Ui().GetPanelActive(panel); }
    // One enemy's death as the battle hears it.
    void Kill() { MsgEventSystem::Dispatch(BattleKeys::Event_EnemyDeath, 1); }
    // The card panel closes as the chosen card would close it.
    void CloseCards() {
        Ui().HidePanel(Define::Panel_SkillSelect);
        MsgEventSystem::Dispatch(BattleKeys::Event_GetBackBattle);
    }

    // A foot soldier set up as the spawner does it, then placed at `pos` (enemy root units).
    std::shared_ptr<BaseEnemy> Spawn(eng::Vec3 pos, int row = 2) {
        size_t before = Mgr().GetList().size();
        SetUpFactory().CreateEnemy(CharactorType::Infantry, row, "Infantry", &TheAgent());
        eng::AssetSystem::Instance().CompleteAll();
        EXPECT_EQ(Mgr().GetList().size(), before + 1);
        if (Mgr().GetList().size() != before + 1) return nullptr;
        std::shared_ptr<BaseEnemy> enemy = Mgr().GetList().back();
        Need(enemy->Self()).SetLocalPosition(pos);
        return enemy;
    }

    void Hit(const std::shared_ptr<BaseEnemy>& enemy, SkillType element, float damage) {
        MsgEventSystem::Dispatch(NameOf(element), enemy->SelfRef(), damage);
    }

    static void SetWeather(WeatherState w) { WeatherMgr::Instance().weatherState = w; }

    // The floating numbers handed out since the last call, as they show now.
    std::vector<ShownHud> TakeHuds() {
        std::vector<ShownHud> out;
        for (const eng::NodeRef& ref : HudProbe::handedOut) {
            eng::Node* n = ref.get();
            auto* label = n ? n->GetComponentInChildren<eng::Label>(true) : nullptr;
            if (label) out.push_back({label->Text(), label->GetColor(), eng::Time::time});
        }
        HudProbe::handedOut.clear();
        return out;
    }
    std::vector<std::string> TakeHudTexts() {
        std::vector<std::string> out;
        for (const ShownHud& h : TakeHuds())
            out.push_back(h.text);
        return out;
    }
    // Runs frame by frame for `seconds`, noting every floating number with the time it appeared.
    std::vector<ShownHud> RecordHuds(float seconds) {
        std::vector<ShownHud> out = TakeHuds();
        double end = eng::Time::time + seconds - 1e-6;
        while (eng::Time::time < end) {
            Frames(1);
            for (ShownHud& h : TakeHuds())
                out.push_back(h);
        }
        return out;
    }

    // Active direct children of `parent` made from the template `name`.
    static int CountActive(eng::Node* parent, const std::string& name) {
        int n = 0;
        for (const auto& child : parent->Children())
            if (child->ActiveSelf() && child->Name() == name + "(Clone)") ++n;
        return n;
    }
    static eng::Skeleton* SkeletonOf(const std::shared_ptr<BaseEnemy>& e) {
        return e->Self() ? e->Self()->GetComponent<eng::Skeleton>() : nullptr;
    }

    eng::Node* canvas = nullptr;
};
