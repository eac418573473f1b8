// The renderer's kept text runs: found by every part of their key, dropped and made again in any
// order (runs that share an index place among them), and the pool grown when more are kept at once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/host/sdl/SdlTextRuns.h"

namespace {

using eng::SdlTextRuns;

// Keys that differ in one part each, and texts enough to fill the index's neighbouring places.
std::vector<std::string> Texts() {
    std::vector<std::string> texts;
    texts.reserve(40);
    for (int i = 0; i < 40; ++i)
        texts.push_back("-" + std::to_string(i * 7));
    return texts;
}

TEST(TextRunsTest, RunsAreFoundByTheirWholeKeyThroughDropsInAnyOrder) {
    SdlTextRuns runs(16);  // fewer than kept below: the pool grows
    const std::vector<std::string> texts = Texts();
    const SdlTextRuns::Key variants[] = {
        {"", 20, 0, false}, {"", 21, 0, false}, {"", 20, 100, false}, {"", 20, 0, true}};
    auto key = [&](size_t text, size_t variant) {
        SdlTextRuns::Key k = variants[variant];
        k.text = texts[text];
        return k;
    };
    for (size_t t = 0; t < texts.size(); ++t)
        for (size_t v = 0; v < 4; ++v)
            runs.Add(key(t, v)).lastUsed = t * 4 + v;
    ASSERT_EQ(runs.Size(), texts.size() * 4);
    // Every third dropped, then each looked up again: the dropped are gone, the rest are theirs.
    for (size_t t = 0; t < texts.size(); ++t)
        for (size_t v = 0; v < 4; ++v)
            if ((t * 4 + v) % 3 == 0) runs.Remove(*runs.Find(key(t, v)));
    for (size_t t = 0; t < texts.size(); ++t)
        for (size_t v = 0; v < 4; ++v) {
            SdlTextRuns::Run* found = runs.Find(key(t, v));
            if ((t * 4 + v) % 3 == 0) {
                EXPECT_EQ(found, nullptr) << texts[t] << " " << v;
            } else {
                ASSERT_NE(found, nullptr) << texts[t] << " " << v;
                EXPECT_EQ(found->lastUsed, t * 4 + v);
                EXPECT_EQ(found->text, texts[t]);
            }
        }
    // The dropped made again, and every run dropped in the end.
    for (size_t t = 0; t < texts.size(); ++t)
        for (size_t v = 0; v < 4; ++v)
            if (!runs.Find(key(t, v))) runs.Add(key(t, v)).lastUsed = 1000;
    EXPECT_EQ(runs.Size(), texts.size() * 4);
    EXPECT_EQ(runs.Find(key(3, 0))->lastUsed, 1000u);
    runs.ForEach([&](SdlTextRuns::Run& run) { runs.Remove(run); });
    EXPECT_EQ(runs.Size(), 0u);
    for (size_t t = 0; t < texts.size(); ++t)
        EXPECT_EQ(runs.Find(key(t, 1)), nullptr);
}

}  // namespace
