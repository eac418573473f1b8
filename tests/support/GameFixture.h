#pragma once
#include "engine/store/SettingsStore.h"
#include "game/data/DataSave.h"
#include "game/framework/FrameworkComponents.h"
#include "game/framework/MsgEventSystem.h"
#include "game/framework/SingletonRegistry.h"
#include "support/EngineFixture.h"

// The engine fixture plus clean game services: no singleton instances and no event listeners left
// over from an earlier test, an empty settings store in memory, the player state at its start
// values, and the framework components known to templates. A test may listen on the bus as itself.
class GameFixture : public EngineFixture, public MsgOwner {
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
        eng::SettingsStore::SetCurrent(eng::SettingsStore::OpenInMemory());
        DataSave::Reset();
    }
};
