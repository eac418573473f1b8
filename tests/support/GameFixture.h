#pragma once
#include "game/framework/FrameworkComponents.h"
#include "game/framework/MsgEventSystem.h"
#include "game/framework/SingletonRegistry.h"
#include "support/EngineFixture.h"

// The engine fixture plus clean game services: no singleton instances and no event listeners left
// over from an earlier test, and the framework components known to templates.
class GameFixture : public EngineFixture {
protected:
    void SetUp() override {
        ClearGameServices();
        RegisterFrameworkComponents();
        EngineFixture::SetUp();
    }
    void TearDown() override {
        ClearGameServices();
        EngineFixture::TearDown();
        ClearGameServices();  // whatever the scene's teardown brought back
    }
    static void ClearGameServices() {
        SingletonRegistry::TearDownAll();
        MsgEventSystem::RemoveAllListener();
    }
};
