#pragma once
#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetSystem.h"
#include "engine/input/Camera.h"
#include "engine/input/PointerInput.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "game/GameComponents.h"
#include "game/data/DataMgr.h"
#include "game/data/DataSave.h"
#include "game/framework/MsgEventSystem.h"
#include "game/framework/MsgMgr.h"
#include "game/framework/SingletonRegistry.h"
#include "game/framework/UIManager.h"
#include "game/ui/MenuComponents.h"
#include "tests/unit/game/DataFixture.h"

// The menus on a small scene of the shipped templates: the canvas with its camera, the managers,
// "panelRoot" with the nine panels (each named after its template, as the game scene places them)
// and the loading screen over them. Taps go through the real pointer routing.
//
// A test that wants other tables or templates writes them into the overlay before BuildScene.
class MenuFixture : public DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        // The shipped assets, when the test runner names them, with the overlay still first.
        if (const char* assets = std::getenv("SC_TEST_ASSETS")) {
            eng::AssetSystem::Instance().SetRoots({assets});
            eng::AssetSystem::Instance().SetOverlay(overlay.string());
        }
        RegisterGameComponents();
        RegisterMenuComponents();
    }
    void TearDown() override {
        input.reset();
        DataFixture::TearDown();
    }

    // Builds the scene, loads the player's state and (unless told not to) lets the tables arrive.
    void BuildScene(bool withLoadingScreen = false, bool letLoadsArrive = true) {
        DataSave::Load();
        std::string panels;
        for (const std::string& name : UIManager::PanelNames())
            panels += R"({"name": ")" + name + R"(", "base": ")" + name + R"(", "active": false},)";
        panels.pop_back();
        std::string text =
            R"({"name": "Canvas", "scale": 0.01, "components": [{"type": "Camera"}], "children": [
            {"name": "Managers", "components": [{"type": "UIManager"}, {"type": "AudioMgr"}, {"type": "NodePool"}]},
            {"name": "panelRoot", "children": [)" +
            panels + "]}" +
            (withLoadingScreen ? R"(, {"name": "LoadingPanel", "base": "LoadingPanel"})" : "") + "]}";
        std::string error;
        canvas = eng::SceneLoader::LoadText(*scene, text, "scenes/menus.json", error,
                                            &eng::AssetSystem::Instance());
        ASSERT_TRUE(canvas) << error;
        input = std::make_unique<eng::PointerInput>(*scene);
        DataMgr::Instance();
        if (!letLoadsArrive) return;
        Frames(2);
        ASSERT_TRUE(DataMgr::Instance().IsCompleteLoad());
    }

    // Rebuilds everything but the settings store, as a restart of the game does.
    void Restart(bool withLoadingScreen = false) {
        input.reset();
        host.reset();
        scene.reset();
        // The services start afresh; the settings store is what a restart keeps.
        SingletonRegistry::TearDownAll();
        MsgEventSystem::RemoveAllListener();
        DataSave::Reset();
        eng::AssetSystem::Instance().DropPending();
        scene = std::make_unique<eng::Scene>();
        host = std::make_unique<eng::HeadlessHost>(*scene);
        BuildScene(withLoadingScreen);
    }

    static UIManager& Ui() { return *UIManager::Instance(); }
    eng::Node* Panel(const std::string& name) const { return UIManager::Instance()->GetPanel(name); }
    bool Shown(const std::string& name) const { return UIManager::Instance()->GetPanelActive(name); }
    // A node by its path under the panel.
    eng::Node* At(const std::string& panel, const std::string& path) const {
        eng::Node* p = Panel(panel);
        eng::Node* n = p ? p->Find(path) : nullptr;
        EXPECT_TRUE(n) << panel << "/" << path;
        return n;
    }
    // A component on the node at the path, or null.
    template <class T>
    T* Get(const std::string& panel, const std::string& path) const {
        eng::Node* n = At(panel, path);
        return n ? n->GetComponent<T>() : nullptr;
    }
    // The sprite an image shows ("" for none).
    std::string SpriteOf(const std::string& panel, const std::string& path) const {
        auto* image = Get<eng::Image>(panel, path);
        return image ? image->SpriteName() : "<no image>";
    }
    std::string Text(const std::string& panel, const std::string& path) const {
        eng::Node* n = At(panel, path);
        eng::Label* l = n ? n->GetComponent<eng::Label>() : nullptr;
        return l ? l->Text() : "<no label>";
    }
    bool Pressable(const std::string& panel, const std::string& path) const {
        eng::Node* n = At(panel, path);
        eng::Button* b = n ? n->GetComponent<eng::Button>() : nullptr;
        return b && b->Interactable();
    }
    // A tap on the centre of the node, routed as the player's; true when the node (or a child)
    // took it.
    bool Tap(const std::string& panel, const std::string& path) {
        eng::Node* n = At(panel, path);
        if (!n) return false;
        eng::Node* hit = input->Click(n);
        return hit && (hit == n || n->IsAncestorOf(hit));
    }
    // The toasts shown since the last call.
    static std::vector<std::string> Toasts() { return MsgMgr::Instance().TakeShown(); }
    // Canvas rectangle (min x, min y, max x, max y) of a node's rectangle.
    std::array<float, 4> CanvasBox(const eng::Node* n) const {
        auto* rect = n->GetComponent<eng::RectTransform>();
        std::array<float, 4> box{1e9f, 1e9f, -1e9f, -1e9f};
        for (const eng::Vec3& c : rect->WorldCorners()) {
            eng::Vec2 p = eng::Camera::WorldToCanvasIn(*scene, c);
            box[0] = std::min(box[0], p.x);
            box[1] = std::min(box[1], p.y);
            box[2] = std::max(box[2], p.x);
            box[3] = std::max(box[3], p.y);
        }
        return box;
    }

    eng::Node* canvas = nullptr;
    std::unique_ptr<eng::PointerInput> input;
};
