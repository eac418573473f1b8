/*
 * Exercises the game's event bus, where code registers listeners under a string key and dispatches
 * arguments to them. Recorders write what they hear into one shared log, so a test registers them,
 * dispatches and compares the log with the calls it expects, in order. The cases cover call order,
 * matching by exact argument types, removal by owner plus handler, changes made while a dispatch
 * is running, and owners that die while registered. Warnings and the table dump are read back
 * through the engine log, which has to be drained before the step being measured.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "game/data/GameTypes.h"
#include "game/framework/MsgEventSystem.h"
#include "support/GameFixture.h"

// A listener that writes what it heard into a shared call log.
class BusRecorder : public MsgOwner {
public:
    // The log is borrowed: it has to outlive the recorder and must not be null, as each handler
    // that records writes through the pointer unchecked.
    BusRecorder(std::string name, std::vector<std::string>* calls)
        : m_name(std::move(name)), m_calls(calls) {}
    // Being virtual, this makes the class polymorphic, so an object's real class can be found
    // through a BusRecorder reference. The dump test registers a BusArcher that way and expects
    // its own class name.
    virtual ~BusRecorder() = default;

    void OnPing() { m_calls->push_back(m_name); }
    // The fraction is cut off, so 2.0f is logged as "c:2" by recorder c. The missing prefix tells
    // it apart from an int, which OnCount logs as "int2".
    void OnDamage(float damage) {
        m_calls->push_back(m_name + ":" + std::to_string(static_cast<int>(damage)));
    }
    void OnCount(int n) { m_calls->push_back(m_name + ":int" + std::to_string(n)); }
    // Logs the enumerator's number, as in "a:skill2" for Lei; the prefix keeps it distinct from an
    // int of the same value.
    void OnSkill(SkillType type) {
        m_calls->push_back(m_name + ":skill" + std::to_string(static_cast<int>(type)));
    }
    void OnText(const std::string& text) { m_calls->push_back(m_name + ":" + text); }
    // A reference that tests false is logged as "dead" and not dereferenced.
    void OnHit(eng::NodeRef node, float damage) {
        m_calls->push_back(m_name + ":" + (node ? node->Name() : std::string("dead")) + ":" +
                           std::to_string(static_cast<int>(damage)));
    }
    // The values are joined without separators: 1, 2.0f, true, "x" and Bing give "12Tx5" after the
    // name and colon.
    void OnFive(int a, float b, bool c, const std::string& d, SkillType e) {
        m_calls->push_back(m_name + ":" + std::to_string(a) + std::to_string(static_cast<int>(b)) +
                           (c ? "T" : "F") + d + std::to_string(static_cast<int>(e)));
    }
    // Leaves the key while being called, as a dying enemy does.
    void OnPingLeave() {
        m_calls->push_back(m_name);
        // Owner and handler must both match the registration. Naming another method here would
        // leave the entry in place.
        MsgEventSystem::RemoveListener("Ping", this, MSG_HANDLER(BusRecorder::OnPingLeave));
    }

    const std::string& Name() const { return m_name; }

private:
    std::string m_name;
    std::vector<std::string>* m_calls;
};

// Differs from its base only in class name, which is what the dump has to print.
class BusArcher : public BusRecorder {
public:
    using BusRecorder::BusRecorder;
};

class MsgEventSystemTest : public GameFixture {
protected:
    // Declared ahead of the recorders, so it is built before them and destroyed after them; they
    // keep pointers to it.
    std::vector<std::string> calls;
    BusRecorder a{"a", &calls}, b{"b", &calls}, c{"c", &calls};
};

// b is registered before a, so the expected order can come neither from the names nor from the
// order in which the fixture declares the recorders.
TEST_F(MsgEventSystemTest, ListenersRunInRegistrationOrderAndOnlyForTheirKey) {
    MsgEventSystem::AddListener("Ping", &b, MSG_HANDLER(BusRecorder::OnPing));
    MsgEventSystem::AddListener("Ping", &a, MSG_HANDLER(BusRecorder::OnPing));
    MsgEventSystem::AddListener("Pong", &c, MSG_HANDLER(BusRecorder::OnPing));
    MsgEventSystem::Dispatch("Ping");
    EXPECT_EQ(calls, (std::vector<std::string>{"b", "a"}));
}

// Equal registrations are not merged: two adds of the same owner and handler mean two calls, and
// each removal takes away just one entry.
TEST_F(MsgEventSystemTest, DuplicateRegistrationIsCalledTwiceAndOneRemovalLeavesOne) {
    MsgEventSystem::AddListener("Ping", &a, MSG_HANDLER(BusRecorder::OnPing));
    MsgEventSystem::AddListener("Ping", &a, MSG_HANDLER(BusRecorder::OnPing));
    MsgEventSystem::Dispatch("Ping");
    EXPECT_EQ(calls.size(), 2u);

    MsgEventSystem::RemoveListener("Ping", &a, MSG_HANDLER(BusRecorder::OnPing));
    // The log accumulates over dispatches; without this the second check would see three entries,
    // not one.
    calls.clear();
    MsgEventSystem::Dispatch("Ping");
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(MsgEventSystem::ListenerCount("Ping"), 1);
}

// The list starts as a, b, a. Taking the first match leaves b, a, while taking the last would
// leave a, b, so the final log tells which entry went.
TEST_F(MsgEventSystemTest, RemovalTakesTheFirstEntryWithTheSameOwnerAndHandler) {
    MsgEventSystem::AddListener("Ping", &a, MSG_HANDLER(BusRecorder::OnPing));
    MsgEventSystem::AddListener("Ping", &b, MSG_HANDLER(BusRecorder::OnPing));
    MsgEventSystem::AddListener("Ping", &a, MSG_HANDLER(BusRecorder::OnPing));
    // Same owner, another handler; same handler, another owner: neither is the listener.
    MsgEventSystem::RemoveListener("Ping", &a, MSG_HANDLER(BusRecorder::OnPingLeave));
    MsgEventSystem::RemoveListener("Ping", &c, MSG_HANDLER(BusRecorder::OnPing));
    // Removing under an unknown key changes nothing and raises no error.
    MsgEventSystem::RemoveListener("NoSuchKey", &a, MSG_HANDLER(BusRecorder::OnPing));
    EXPECT_EQ(MsgEventSystem::ListenerCount("Ping"), 3);

    MsgEventSystem::RemoveListener("Ping", &a, MSG_HANDLER(BusRecorder::OnPing));
    MsgEventSystem::Dispatch("Ping");
    EXPECT_EQ(calls, (std::vector<std::string>{"b", "a"}));
}

TEST_F(MsgEventSystemTest, AKeyWhoseLastListenerLeavesIsDropped) {
    MsgEventSystem::AddListener("Ping", &a, MSG_HANDLER(BusRecorder::OnPing));
    MsgEventSystem::AddListener("Pong", &b, MSG_HANDLER(BusRecorder::OnPing));
    MsgEventSystem::RemoveListener("Ping", &a, MSG_HANDLER(BusRecorder::OnPing));
    EXPECT_FALSE(MsgEventSystem::HasKey("Ping"));
    EXPECT_TRUE(MsgEventSystem::HasKey("Pong"));

    // Drains older log lines, so that the size check below counts the dump alone.
    eng::Log::TakeRecent();
    MsgEventSystem::Log();
    auto lines = eng::Log::TakeRecent();
    ASSERT_EQ(lines.size(), 1u);
    // The dump is a single log line with newlines inside it, so both keys are searched for in the
    // same text.
    EXPECT_EQ(lines[0].text.find("key = Ping\n"), std::string::npos);
    EXPECT_NE(lines[0].text.find("key = Pong\n"), std::string::npos);
}

// The result fits a walk by position: a at index 0 removes itself, b slides into index 0, and the
// walk goes on to index 1, which is now c. The second dispatch finds b and c in place and calls
// both. Code that removes itself while being called has to reckon with the skipped neighbour.
TEST_F(MsgEventSystemTest, ASelfRemovalDuringDispatchSkipsTheNextListener) {
    MsgEventSystem::AddListener("Ping", &a, MSG_HANDLER(BusRecorder::OnPingLeave));
    MsgEventSystem::AddListener("Ping", &b, MSG_HANDLER(BusRecorder::OnPing));
    MsgEventSystem::AddListener("Ping", &c, MSG_HANDLER(BusRecorder::OnPing));
    MsgEventSystem::Dispatch("Ping");
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "c"}));

    calls.clear();
    MsgEventSystem::Dispatch("Ping");
    EXPECT_EQ(calls, (std::vector<std::string>{"b", "c"}));
}

TEST_F(MsgEventSystemTest, AListenerAddedDuringDispatchIsCalledByThatDispatch) {
    int added = 0;
    MsgEventSystem::AddListener("Ping", &a, "AddAnother", [&] {
        calls.push_back("adder");
        // The counter lets only the first call register b, so a repeated dispatch would not pile
        // up further entries. The list grows while it is being walked, and b is reached in the
        // same pass.
        if (added++ == 0) MsgEventSystem::AddListener("Ping", &b, MSG_HANDLER(BusRecorder::OnPing));
    });
    MsgEventSystem::Dispatch("Ping");
    EXPECT_EQ(calls, (std::vector<std::string>{"adder", "b"}));
}

// Unlike the test above, the key itself goes away here. The running dispatch stays with the old,
// emptied list, while b lands in a new one under the same key and is first heard at the next
// dispatch.
TEST_F(MsgEventSystemTest, AListRecreatedAfterItsKeyWasDroppedIsNotSeenByTheRunningDispatch) {
    MsgEventSystem::AddListener("Ping", &a, "Leave", [&] {
        calls.push_back("leave");
        // Removal has to come before the add: with b registered first the list would not become
        // empty and the key would not be dropped.
        MsgEventSystem::RemoveListener("Ping", &a, "Leave");
        MsgEventSystem::AddListener("Ping", &b, MSG_HANDLER(BusRecorder::OnPing));
    });
    MsgEventSystem::Dispatch("Ping");
    EXPECT_EQ(calls, (std::vector<std::string>{"leave"}));
    calls.clear();
    MsgEventSystem::Dispatch("Ping");
    EXPECT_EQ(calls, (std::vector<std::string>{"b"}));
}

TEST_F(MsgEventSystemTest, DispatchCallsOnlyListenersOfExactlyTheArgumentTypes) {
    MsgEventSystem::AddListener("SkillItemCD", &a, MSG_HANDLER(BusRecorder::OnSkill));
    MsgEventSystem::AddListener("SkillItemCD", &b, MSG_HANDLER(BusRecorder::OnCount));
    MsgEventSystem::AddListener("SkillItemCD", &c, MSG_HANDLER(BusRecorder::OnDamage));

    // The dispatch is stored as a callable because the type of the argument decides who hears it,
    // and a column of plain values would force one type on all the cases.
    struct Case {
        const char* what;
        std::function<void()> dispatch;
        std::vector<std::string> heard;
    };
    // No conversion is made to find a listener: the double 2.0 does not reach the float handler,
    // and a wrong number of arguments reaches nobody. Naming the type, as in Dispatch<float>,
    // converts the int 2 before the match, so c hears it. A const variable matches like a plain
    // value of its type.
    const std::vector<Case> cases = {
        {"an enum", [] { MsgEventSystem::Dispatch("SkillItemCD", SkillType::Lei); }, {"a:skill2"}},
        {"an int", [] { MsgEventSystem::Dispatch("SkillItemCD", 2); }, {"b:int2"}},
        {"a float", [] { MsgEventSystem::Dispatch("SkillItemCD", 2.0f); }, {"c:2"}},
        {"a double", [] { MsgEventSystem::Dispatch("SkillItemCD", 2.0); }, {}},
        {"an int named as a float", [] { MsgEventSystem::Dispatch<float>("SkillItemCD", 2); }, {"c:2"}},
        {"an lvalue enum",
         [] {
             const SkillType type = SkillType::Huo;
             MsgEventSystem::Dispatch("SkillItemCD", type);
         },
         {"a:skill6"}},
        {"no arguments", [] { MsgEventSystem::Dispatch("SkillItemCD"); }, {}},
        {"two arguments", [] { MsgEventSystem::Dispatch("SkillItemCD", 2, 2.0f); }, {}},
    };
    for (const Case& test : cases) {
        calls.clear();
        test.dispatch();
        EXPECT_EQ(calls, test.heard) << test.what;
    }
}

// Literals, std::string and std::string_view all reach a handler taking const std::string&, and a
// raw node pointer reaches one taking a NodeRef. These are the exceptions to matching on the exact
// type passed.
TEST_F(MsgEventSystemTest, TextAndNodePayloadsTravelAsStringAndNodeRef) {
    eng::Node* enemy = scene->CreateNode("Infantry(Clone)");
    MsgEventSystem::AddListener("PlayAttackAnimation", &a, MSG_HANDLER(BusRecorder::OnText));
    MsgEventSystem::AddListener("PuGong", &b, MSG_HANDLER(BusRecorder::OnHit));

    MsgEventSystem::Dispatch("PlayAttackAnimation", "3");
    MsgEventSystem::Dispatch("PlayAttackAnimation", std::string("4"));
    MsgEventSystem::Dispatch("PlayAttackAnimation", std::string_view("5"));
    MsgEventSystem::Dispatch("PuGong", enemy, 30.0f);
    MsgEventSystem::Dispatch("PuGong", eng::NodeRef(enemy), 31.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:3", "a:4", "a:5", "b:Infantry(Clone):30",
                                               "b:Infantry(Clone):31"}));
}

// Five different types in a row, so a swapped or lost argument would change the logged text or
// leave the log empty.
TEST_F(MsgEventSystemTest, FiveArgumentsArriveInOrder) {
    MsgEventSystem::AddListener("Five", &a, MSG_HANDLER(BusRecorder::OnFive));
    MsgEventSystem::Dispatch("Five", 1, 2.0f, true, "x", SkillType::Bing);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:12Tx5"}));
}

// The argument list chooses among handlers of one owner: 12.0f goes to OnDamage alone, and the
// empty dispatch to OnPing alone.
TEST_F(MsgEventSystemTest, ListenersOfOneOwnerWithDifferentParameterListsShareAKey) {
    MsgEventSystem::AddListener("OnEnemyDoAttack", &a, MSG_HANDLER(BusRecorder::OnDamage));
    MsgEventSystem::AddListener("OnEnemyDoAttack", &a, MSG_HANDLER(BusRecorder::OnPing));
    MsgEventSystem::Dispatch("OnEnemyDoAttack", 12.0f);
    MsgEventSystem::Dispatch("OnEnemyDoAttack");
    EXPECT_EQ(calls, (std::vector<std::string>{"a:12", "a"}));
}

TEST_F(MsgEventSystemTest, NamedCallablesAreKnownByOwnerAndName) {
    int heard = 0;
    // The amounts identify the caller: a adds 1 for true or 10 for false, and b adds 100. Both
    // together give 101 for true; after a is removed, false gives 100, where 110 would mean a was
    // still called.
    MsgEventSystem::AddListener("autoAttack", &a, "OnAutoAttack", [&](bool on) { heard += on ? 1 : 10; });
    MsgEventSystem::AddListener("autoAttack", &b, "OnAutoAttack", [&](bool) { heard += 100; });
    MsgEventSystem::Dispatch("autoAttack", true);
    EXPECT_EQ(heard, 101);

    // A name that was not registered removes nothing. The next call takes a's entry and leaves
    // b's, although both share the handler name.
    MsgEventSystem::RemoveListener("autoAttack", &a, "SomethingElse");
    MsgEventSystem::RemoveListener("autoAttack", &a, "OnAutoAttack");
    heard = 0;
    MsgEventSystem::Dispatch("autoAttack", false);
    EXPECT_EQ(heard, 100);
}

// A panel that listens to deaths, as the battle panel does, destroyed without removing itself.
class DeathCounter : public eng::Component {
public:
    ENG_COMPONENT(DeathCounter)
    void Listen() { MsgEventSystem::AddListener("EnemyDeath", this, MSG_HANDLER(DeathCounter::OnDeath)); }
    void OnDeath(int n) { *heard += n; }
    // Points to a counter outside the component, so the total can still be read after the
    // component is destroyed. It must be set before the first event arrives, since OnDeath does
    // not check it.
    int* heard = nullptr;
};

// Under AddressSanitizer a call into a destroyed listener is a use after free: these must hear nothing.
TEST_F(MsgEventSystemTest, AListenerIsNeverCalledOnceItsOwnerIsDestroyed) {
    int heard = 0;
    eng::Node* panel = scene->CreateNode("BattlePanel");
    auto* counter = panel->AddComponent<DeathCounter>();
    counter->heard = &heard;
    counter->Listen();
    auto enemy = std::make_unique<BusRecorder>("enemy", &calls);
    MsgEventSystem::AddListener("EnemyDeath", enemy.get(), MSG_HANDLER(BusRecorder::OnCount));
    MsgEventSystem::AddListener("EnemyDeath", &a, MSG_HANDLER(BusRecorder::OnCount));
    MsgEventSystem::Dispatch("EnemyDeath", 1);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"enemy:int1", "a:int1"}));

    panel->Destroy();
    // The frame gives the destroyed node time to go before the listeners are counted.
    Frames(1);
    enemy.reset();
    // Three were registered: the component, the enemy and a. Two owners are gone, and neither of
    // them called RemoveListener.
    EXPECT_EQ(MsgEventSystem::ListenerCount("EnemyDeath"), 1) << "only the one still alive counts";
    calls.clear();
    MsgEventSystem::Dispatch("EnemyDeath", 1);
    // Still 1 from the first dispatch; a call into the destroyed component would have made it 2.
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:int1"}));

    // A new owner at a dead one's address is a listener of its own: removing it leaves nothing behind.
    MsgEventSystem::RemoveListener("EnemyDeath", &a, MSG_HANDLER(BusRecorder::OnCount));
    EXPECT_FALSE(MsgEventSystem::HasKey("EnemyDeath"));
    {
        // Dies at the end of this block while still registered, so its entry refers to a dead
        // owner when the next recorder appears.
        BusRecorder gone("gone", &calls);
        MsgEventSystem::AddListener("Ping", &gone, MSG_HANDLER(BusRecorder::OnPing));
    }
    // May occupy the same address as the dead recorder, though the expectations hold either way.
    // If entries were matched by address alone, the removal could take the dead entry and leave
    // this one registered, and the dispatch would log "next".
    BusRecorder next("next", &calls);
    MsgEventSystem::AddListener("Ping", &next, MSG_HANDLER(BusRecorder::OnPing));
    MsgEventSystem::RemoveListener("Ping", &next, MSG_HANDLER(BusRecorder::OnPing));
    calls.clear();
    MsgEventSystem::Dispatch("Ping");
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(MsgEventSystem::HasKey("Ping"));
}

TEST_F(MsgEventSystemTest, ADispatchThatNoListenerTakesIsWarnedAboutByKey) {
    MsgEventSystem::AddListener("OnEnemyDoAttack", &a, MSG_HANDLER(BusRecorder::OnDamage));
    eng::Log::TakeRecent();
    MsgEventSystem::Dispatch("OnEnemyDoAttack", 5);  // an int, where the listener takes a float
    EXPECT_TRUE(calls.empty());
    std::vector<eng::Log::Line> lines = eng::Log::TakeRecent();
    // Exactly one warning is expected, and it has to carry the key in quotes.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, eng::LogLevel::Warning);
    EXPECT_NE(lines[0].text.find("\"OnEnemyDoAttack\""), std::string::npos) << lines[0].text;

    // Heard by someone, or by nobody at all: no warning.
    MsgEventSystem::AddListener("OnEnemyDoAttack", &b, MSG_HANDLER(BusRecorder::OnCount));
    // a's float handler still cannot take the int; one listener that does is enough to prevent the
    // warning.
    MsgEventSystem::Dispatch("OnEnemyDoAttack", 5);
    MsgEventSystem::Dispatch("GemstoneChange", 5.0f);
    EXPECT_TRUE(eng::Log::TakeRecent().empty());
}

TEST_F(MsgEventSystemTest, DispatchWithoutListenersIsHarmless) {
    MsgEventSystem::Dispatch("GemstoneChange", 5.0f);
    MsgEventSystem::AddListener("GemstoneChange", &a, MSG_HANDLER(BusRecorder::OnPing));
    // Now the key has a listener, but OnPing takes no arguments, so the float is not delivered to
    // it.
    MsgEventSystem::Dispatch("GemstoneChange", 5.0f);
    EXPECT_TRUE(calls.empty());
}

// The bus does not swallow the exception. b stands behind the throwing listener and is not
// reached; registered ahead of it, b would have been logged before the throw.
TEST_F(MsgEventSystemTest, AThrowingListenerStopsTheDispatchAndReachesTheCaller) {
    MsgEventSystem::AddListener("Ping", &a, "Throw", [] { throw std::runtime_error("boom"); });
    MsgEventSystem::AddListener("Ping", &b, MSG_HANDLER(BusRecorder::OnPing));
    EXPECT_THROW(MsgEventSystem::Dispatch("Ping"), std::runtime_error);
    EXPECT_TRUE(calls.empty());
}

TEST_F(MsgEventSystemTest, RemoveAllListenerEmptiesTheTable) {
    MsgEventSystem::AddListener("Ping", &a, MSG_HANDLER(BusRecorder::OnPing));
    MsgEventSystem::AddListener("Pong", &b, MSG_HANDLER(BusRecorder::OnPing));
    MsgEventSystem::RemoveAllListener();
    MsgEventSystem::Dispatch("Ping");
    MsgEventSystem::Dispatch("Pong");
    // Both recorders are still alive, so the silence comes from the cleared table and not from
    // dead owners.
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(MsgEventSystem::HasKey("Ping"));
}

TEST_F(MsgEventSystemTest, TheDumpNamesEveryKeyItsCountAndEachOwnerClassAndHandler) {
    BusArcher archer("archer", &calls);
    // Registering through the base reference checks that the dump names the object's real class,
    // BusArcher, and not the type of the reference.
    BusRecorder& asBase = archer;
    MsgEventSystem::AddListener("GameStart", &a, MSG_HANDLER(BusRecorder::OnPing));
    MsgEventSystem::AddListener("GameStart", &asBase, MSG_HANDLER(BusRecorder::OnPingLeave));
    MsgEventSystem::AddListener("EnemyDeath", &archer, "OnEnemyDeath", [](int) {});

    eng::Log::TakeRecent();
    MsgEventSystem::Log();
    auto lines = eng::Log::TakeRecent();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, eng::LogLevel::Info);
    // The text is compared whole, so spacing counts too. "event" is the number of listeners, a
    // blank line ends each key's block, and GameStart comes before EnemyDeath, as registered and
    // not alphabetically.
    const std::string expected =
        "----------输出所有注册事件------------\n"
        "key = GameStart\n"
        "event = 2\n"
        "cs : BusRecorder , event name : OnPing\n"
        "cs : BusArcher , event name : OnPingLeave\n"
        "\n"
        "key = EnemyDeath\n"
        "event = 1\n"
        "cs : BusArcher , event name : OnEnemyDeath\n"
        "\n"
        "\n"
        "---------------------------------------";
    EXPECT_EQ(lines[0].text, expected);
}
