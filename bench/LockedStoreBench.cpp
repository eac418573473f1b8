// What one frame's save costs the frame when another program holds the settings file locked: the
// store gives up within its busy budget and keeps the values for a later frame.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/base/Log.h"
#include "engine/store/SettingsStore.h"

namespace {

namespace fs = std::filesystem;

void BM_FrameSaveOnALockedStore(benchmark::State& state) {
    eng::Log::SetQuiet(true);
    const fs::path dir = fs::temp_directory_path() / ("sc-bench-locked-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string file = (dir / "settings.db").string();
    auto previous = eng::SettingsStore::SetCurrent(eng::SettingsStore::Open(file));
    eng::SettingsStore& store = eng::SettingsStore::Current();
    store.SetFloat("coin", 100);
    // Another connection takes the file's write lock and keeps it for the whole run.
    sqlite3* other = nullptr;
    sqlite3_open(file.c_str(), &other);
    sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
    float coin = 100;
    for (auto _ : state) {
        eng::SettingsStore::BeginFrame();
        store.SetFloat("coin", ++coin);
        eng::SettingsStore::EndFrame();
    }
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    eng::SettingsStore::SetCurrent(std::move(previous));
    fs::remove_all(dir);
    eng::Log::TakeRecent();
}
BENCHMARK(BM_FrameSaveOnALockedStore)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
