#pragma once
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/AssetSystem.h"
#include "engine/base/DateText.h"
#include "engine/store/SettingsStore.h"
#include "game/data/DataSave.h"
#include "support/GameFixture.h"

// The game fixture plus a fresh in-memory settings store, the player state at its start values, the
// real clock, and an overlay folder (searched before the shipped assets) that a test can write
// tables and templates into.
class DataFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        previousStore = eng::SettingsStore::SetCurrent(eng::SettingsStore::OpenInMemory());
        eng::SetClockForTests(std::nullopt);
        DataSave::Reset();
        savedRoots = eng::AssetSystem::Instance().Roots();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = "sc-data-" + std::string(info->test_suite_name()) + "-" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';  // parameterised test names carry '/'
        overlay = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(overlay);
        std::filesystem::create_directories(overlay);
        eng::AssetSystem::Instance().SetOverlay(overlay.string());
    }
    void TearDown() override {
        eng::AssetSystem::Instance().SetRoots(savedRoots);
        std::filesystem::remove_all(overlay);
        DataSave::Reset();
        eng::SetClockForTests(std::nullopt);
        GameFixture::TearDown();
        eng::SettingsStore::SetCurrent(std::move(previousStore));
    }

    void Write(const std::string& relative, const std::string& text) {
        std::filesystem::path p = overlay / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    static eng::SettingsStore& Store() { return eng::SettingsStore::Current(); }
    static eng::DateTime Day(int y, int m, int d, int h = 12) { return {y, m, d, h, 0, 0}; }

    std::unique_ptr<eng::SettingsStore> previousStore;
    std::vector<std::string> savedRoots;
    std::filesystem::path overlay;
};
