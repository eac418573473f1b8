/*
 * Gives each test its own scene and a headless host to step it, with the engine's global state
 * reset around them; a derived SetUp must call this one before it runs frames.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "engine/assets/AssetSystem.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/host/HeadlessHost.h"
#include "engine/input/Haptics.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "engine/ui/Label.h"

// A fresh scene in fixed-step mode with a headless frame loop; each test starts clean.
class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Time::Reset();
        eng::Time::fixedStep = true;
        eng::Log::SetQuiet(true);
        eng::Log::TakeRecent();
        // A fixed seed makes random draws repeat from run to run.
        eng::Random::Seed(7);
        eng::AssetSystem::Instance().DropPending();
        eng::Label::SetTextScale(1);
        scene = std::make_unique<eng::Scene>();
        host = std::make_unique<eng::HeadlessHost>(*scene);
    }
    void TearDown() override {
        // The host was built on the scene, so it goes first.
        host.reset();
        scene.reset();
        eng::AssetSystem::Instance().DropPending();
        eng::Label::SetTextScale(1);
        eng::Haptics::SetCurrent(nullptr);
    }
    void Frames(int n) { host->RunFrames(n); }
    void Seconds(float s) { host->RunSeconds(s); }

    // Declared before the host: members are destroyed in reverse order, so the host still goes
    // first without TearDown.
    std::unique_ptr<eng::Scene> scene;
    std::unique_ptr<eng::HeadlessHost> host;
};
