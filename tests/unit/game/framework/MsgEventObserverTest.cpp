/*
 * Installs an observer on the message system and checks what it is told of each dispatch. The
 * observer is a plain function with a context pointer; it turns the type-erased arguments into
 * owned copies and notes how many listener calls had happened by then. The tests dispatch messages
 * with different argument types and compare the copies, including for a message that has no
 * listener.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/data/GameTypes.h"
#include "game/framework/MsgEventSystem.h"
#include "support/GameFixture.h"

namespace {

// What the observer saw of one dispatch.
struct Seen {
    std::string key;
    // Pointers are enough here, since type information lives as long as the program.
    std::vector<const std::type_info*> types;
    std::vector<double> numbers;     // NaN where the argument is not a number
    std::vector<std::string> texts;  // text arguments, and the name of a node argument
    // Copied from Watcher::listenerCalls on arrival; 0 for the first message shows that the
    // observer ran ahead of the listener.
    int listenerCallsBefore = 0;
};

struct Watcher {
    std::vector<Seen> seen;
    int listenerCalls = 0;

    // Static so that it fits a function pointer; self brings back the Watcher given to
    // SetObserver.
    static void Observe(void* self, std::string_view key, const MsgEventSystem::ObservedArg* args,
                        size_t count) {
        auto* w = static_cast<Watcher*>(self);
        Seen s{std::string(key), {}, {}, {}, w->listenerCalls};
        for (size_t i = 0; i < count; ++i) {
            s.types.push_back(args[i].type);
            s.numbers.push_back(args[i].isNumber ? args[i].number : std::nan(""));
            std::string text;
            // The value is an untyped pointer, so it is cast only after the type has been
            // compared.
            if (*args[i].type == typeid(std::string)) text = *static_cast<const std::string*>(args[i].value);
            // A reference without a node leaves the text empty.
            if (*args[i].type == typeid(eng::NodeRef))
                if (const eng::Node* n = static_cast<const eng::NodeRef*>(args[i].value)->get())
                    text = n->Name();
            s.texts.push_back(text);
        }
        w->seen.push_back(std::move(s));
    }
};

class MsgEventObserverTest : public GameFixture {
protected:
    void TearDown() override {
        // Cleared before the base tear-down, so that a message sent while the game shuts down does
        // not reach the watcher.
        MsgEventSystem::SetObserver(nullptr, nullptr);
        GameFixture::TearDown();
    }
    Watcher watcher;
};

TEST_F(MsgEventObserverTest, SeesEveryDispatchWithItsArgumentsBeforeTheListeners) {
    MsgEventSystem::AddListener("OnEnemyDoAttack", this, "count", [this](float) { ++watcher.listenerCalls; });
    MsgEventSystem::SetObserver(&Watcher::Observe, &watcher);

    MsgEventSystem::Dispatch<float>("OnEnemyDoAttack", 12.5f);
    MsgEventSystem::Dispatch("GemstoneChange", 3.0f);  // nobody listens: still seen
    MsgEventSystem::Dispatch("SkillItemCD", SkillType::Huo);
    MsgEventSystem::Dispatch("PlayAttackAnimation", "3");
    MsgEventSystem::Dispatch("GameStart");
    eng::Node* node = eng::Scene::Current()->CreateNode("Infantry(Clone)");
    MsgEventSystem::Dispatch("Lei", node, 40.0f);

    ASSERT_EQ(watcher.seen.size(), 6u);
    EXPECT_EQ(watcher.seen[0].key, "OnEnemyDoAttack");
    EXPECT_EQ(watcher.seen[0].listenerCallsBefore, 0);  // seen before the listener ran
    EXPECT_EQ(watcher.listenerCalls, 1);
    // The float 12.5 is exact in binary, so it can be compared as a double without a tolerance.
    EXPECT_EQ(watcher.seen[0].numbers, std::vector<double>{12.5});
    EXPECT_EQ(watcher.seen[1].key, "GemstoneChange");
    // An enumeration travels as itself and also shows its number.
    EXPECT_EQ(*watcher.seen[2].types[0], typeid(SkillType));
    EXPECT_EQ(watcher.seen[2].numbers[0], 6);
    // Text travels as std::string, a node as a NodeRef: no numbers.
    EXPECT_EQ(*watcher.seen[3].types[0], typeid(std::string));
    EXPECT_EQ(watcher.seen[3].texts[0], "3");
    // NaN is unequal even to itself, hence isnan instead of a comparison.
    EXPECT_TRUE(std::isnan(watcher.seen[3].numbers[0]));
    EXPECT_TRUE(watcher.seen[4].types.empty());
    ASSERT_EQ(watcher.seen[5].types.size(), 2u);
    EXPECT_EQ(*watcher.seen[5].types[0], typeid(eng::NodeRef));
    EXPECT_EQ(watcher.seen[5].texts[0], "Infantry(Clone)");
    EXPECT_EQ(*watcher.seen[5].types[1], typeid(float));
}

TEST_F(MsgEventObserverTest, ClearedObserverSeesNothingMore) {
    MsgEventSystem::SetObserver(&Watcher::Observe, &watcher);
    MsgEventSystem::Dispatch("GameStart");
    MsgEventSystem::SetObserver(nullptr, nullptr);
    MsgEventSystem::Dispatch("GameStart");
    // Two dispatches, but the count stays at 1 because the second came after the observer was
    // cleared.
    EXPECT_EQ(watcher.seen.size(), 1u);
}

}  // namespace
