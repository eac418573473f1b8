/*
 * Covers the two kinds of singletons and the delayed calls of BehaviourExt. Plain singletons are
 * built on first use and destroyed by the registry; two of them log their construction and
 * destruction so that the order can be compared. Component singletons live in the scene: the first
 * access searches for an active component and makes a node of its own if there is none, and
 * counters show how often the hooks ran. The delay tests use such a component as the owner of the
 * waiting tasks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/framework/BehaviourExt.h"
#include "game/framework/MonoSingleton.h"
#include "game/framework/Singleton.h"
#include "support/GameFixture.h"

// Plain singletons that note their construction and destruction.
std::vector<std::string> g_singletonLog;

class FirstMgr : public Singleton<FirstMgr> {
public:
    FirstMgr() { g_singletonLog.push_back("+first"); }
    // Defined further down, because its body uses SecondMgr, which is not declared yet at this
    // point.
    ~FirstMgr();
    int value = 0;
};

class SecondMgr : public Singleton<SecondMgr> {
public:
    SecondMgr() { g_singletonLog.push_back("+second"); }
    ~SecondMgr() { g_singletonLog.push_back("-second"); }
};

// The older manager's destructor reaches the newer one, which is already gone, and brings it back.
FirstMgr::~FirstMgr() {
    g_singletonLog.push_back("-first");
    // Builds a new instance in the middle of the teardown. The registry therefore has to go on
    // until nothing is left instead of walking a list fixed at the start.
    SecondMgr::Instance();
}

// Component singletons that count their Init calls.
class CountingMgr : public MonoSingleton<CountingMgr> {
public:
    ENG_COMPONENT(CountingMgr)
    void Init() override {
        MonoSingleton<CountingMgr>::Init();
        ++inits;
    }
    int inits = 0;
};

// Supplies its own creation hook, as the game's entry component does.
class EntryLike : public MonoSingleton<EntryLike> {
public:
    ENG_COMPONENT(EntryLike)
    void Awake() override { ++awakes; }
    // Not run on creation here, since Awake above replaces the hook that does this for
    // CountingMgr. The first access to the instance runs it.
    void Init() override { ++inits; }
    int awakes = 0;
    int inits = 0;
};

class SingletonTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // Emptied after the base set-up, so entries from the teardown of an earlier test do not
        // count.
        g_singletonLog.clear();
    }
    // Looks only at the direct children of the root, which is where a singleton's own node is put.
    int CountNodesNamed(const std::string& name) const {
        int n = 0;
        for (const auto& child : scene->Root()->Children())
            n += child->Name() == name ? 1 : 0;
        return n;
    }
};

TEST_F(SingletonTest, APlainSingletonIsMadeOnFirstUseAndThenReused) {
    EXPECT_FALSE(FirstMgr::HasInstance());
    FirstMgr& first = FirstMgr::Instance();
    first.value = 5;
    EXPECT_EQ(&FirstMgr::Instance(), &first);
    EXPECT_EQ(FirstMgr::Instance().value, 5);
    EXPECT_EQ(g_singletonLog, (std::vector<std::string>{"+first"}));
}

TEST_F(SingletonTest, TearDownDestroysNewestFirstAndWhatDestructorsBringBack) {
    FirstMgr::Instance().value = 5;
    SecondMgr::Instance();
    SingletonRegistry::TearDownAll();
    // The second manager goes first, being the newer. The first one's destructor then builds the
    // second again, which gives the extra "+second", and the registry destroys that one too.
    EXPECT_EQ(g_singletonLog,
              (std::vector<std::string>{"+first", "+second", "-second", "-first", "+second", "-second"}));
    EXPECT_FALSE(FirstMgr::HasInstance());
    EXPECT_FALSE(SecondMgr::HasInstance());
    EXPECT_EQ(SingletonRegistry::PlainCount(), 0u);
    // The value is 0 and no longer 5, so this is a newly built object.
    EXPECT_EQ(FirstMgr::Instance().value, 0);  // a fresh one
}

TEST_F(SingletonTest, WithoutAComponentInTheSceneOneSingletonNodeIsMadeAndInitRunsOnce) {
    CountingMgr* mgr = CountingMgr::Instance();
    ASSERT_NE(mgr, nullptr);
    EXPECT_EQ(mgr->inits, 1);
    EXPECT_EQ(mgr->GetNode()->Name(), "Singleton of CountingMgr");
    EXPECT_EQ(mgr->GetNode()->Parent(), scene->Root());

    // Later accesses return the kept instance, with no second node and no further Init.
    EXPECT_EQ(CountingMgr::Instance(), mgr);
    EXPECT_EQ(mgr->inits, 1);
    EXPECT_EQ(CountNodesNamed("Singleton of CountingMgr"), 1);
}

TEST_F(SingletonTest, AComponentAlreadyInTheSceneIsFound) {
    CountingMgr* placed = scene->CreateNode("managers")->AddComponent<CountingMgr>();
    EXPECT_EQ(placed->inits, 1);  // its creation hook made it the instance
    EXPECT_EQ(CountingMgr::Instance(), placed);
    EXPECT_EQ(placed->inits, 1);
    EXPECT_EQ(CountNodesNamed("Singleton of CountingMgr"), 0);
}

TEST_F(SingletonTest, AComponentPresentButNotYetCreatedIsReturnedAndGetsInitTwice) {
    scene->BeginBatch();  // as while a template is being built: no creation hooks yet
    eng::Node* node = scene->CreateNode("managers");
    CountingMgr* placed = node->AddComponent<CountingMgr>();
    // The search finds the component before its creation hook has run, and calls Init itself. The
    // hook then calls it once more at the end of the batch, so an Init has to bear running twice.
    EXPECT_EQ(CountingMgr::Instance(), placed);
    EXPECT_EQ(placed->inits, 1);
    scene->EndBatch(node);  // now its own creation hook runs
    EXPECT_EQ(placed->inits, 2);
    EXPECT_EQ(CountingMgr::Instance(), placed);
    EXPECT_EQ(CountNodesNamed("Singleton of CountingMgr"), 0);
}

TEST_F(SingletonTest, AnInactiveComponentIsNotFound) {
    eng::Node* hidden = scene->CreateNode("hidden");
    hidden->SetActive(false);
    CountingMgr* inactive = hidden->AddComponent<CountingMgr>();
    // The search passes over the component on the inactive node, so a second instance is made
    // beside it on a node of its own.
    CountingMgr* mgr = CountingMgr::Instance();
    EXPECT_NE(mgr, inactive);
    EXPECT_EQ(CountNodesNamed("Singleton of CountingMgr"), 1);
}

TEST_F(SingletonTest, ADestroyedInstanceIsReplacedOnTheNextAccess) {
    CountingMgr* first = CountingMgr::Instance();
    first->GetNode()->Destroy();
    EXPECT_EQ(CountingMgr::Instance(), first);  // destruction waits for the end of the frame
    // The old node is gone after this frame and the first pointer must not be used any more. The
    // next access builds a new component, which is why its Init count is 1 again.
    Frames(1);
    CountingMgr* second = CountingMgr::Instance();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->inits, 1);
    EXPECT_EQ(CountNodesNamed("Singleton of CountingMgr"), 1);
}

TEST_F(SingletonTest, AComponentWithItsOwnCreationHookBecomesTheInstanceThroughTheSearch) {
    EntryLike* entry = scene->CreateNode("GameLogic")->AddComponent<EntryLike>();
    // Creation ran only the component's own hook. It becomes the instance, and gets its one Init,
    // when the first access finds it.
    EXPECT_EQ(entry->awakes, 1);
    EXPECT_EQ(entry->inits, 0);
    EXPECT_EQ(EntryLike::Instance(), entry);
    EXPECT_EQ(entry->inits, 1);
    EXPECT_EQ(EntryLike::Instance(), entry);
    EXPECT_EQ(entry->inits, 1);
}

TEST_F(SingletonTest, TearDownForgetsComponentSingletons) {
    CountingMgr* placed = scene->CreateNode("managers")->AddComponent<CountingMgr>();
    // Only the stored reference is dropped: the component belongs to its node and stays in the
    // scene.
    SingletonRegistry::TearDownAll();
    EXPECT_EQ(CountingMgr::Instance(), placed);
    EXPECT_EQ(placed->inits, 2);  // found again by the search, which calls Init
}

class DelayTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // Any component could own the tasks; this one is at hand. It is active, so its tasks can
        // run.
        owner = scene->CreateNode("panel")->AddComponent<CountingMgr>();
    }
    CountingMgr* owner = nullptr;
};

TEST_F(DelayTest, ZeroAndNegativeTimesCallBackAtTheNextTaskStepNotAtOnce) {
    for (float timer : {0.0f, -1.0f}) {
        int called = 0;
        BehaviourExt::Delay(owner, timer, [&called] { ++called; });
        EXPECT_EQ(called, 0) << timer;
        // A second task step within the same frame must not fire the call, so the wait is tied to
        // a new frame and not to the number of steps.
        scene->Tasks().Step();  // still the frame that started it
        EXPECT_EQ(called, 0) << timer;
        Frames(1);
        EXPECT_EQ(called, 1) << timer;
        // Runs on to show that the callback fires just once.
        Frames(3);
        EXPECT_EQ(called, 1) << timer;
    }
}

TEST_F(DelayTest, ThePositiveTimeIsWaitedInScaledTime) {
    int called = 0;
    BehaviourExt::Delay(owner, 0.5f, [&called] { ++called; });
    // 0.5 s are 30 frames of 1/60 s, so the call is still one frame away after this.
    Frames(29);
    EXPECT_EQ(called, 0);
    Frames(1);
    EXPECT_EQ(called, 1);
}

TEST_F(DelayTest, AnEmptyCallbackJustWaits) {
    BehaviourExt::Delay(owner, 0.1f, nullptr);
    EXPECT_EQ(scene->Tasks().CountFor(owner), 1u);
    // 0.1 s takes 6 frames, and one more is allowed. The task has to end by itself without calling
    // the empty function.
    Frames(7);
    EXPECT_EQ(scene->Tasks().CountFor(owner), 0u);
}

TEST_F(DelayTest, TheCallbackDiesWithItsOwner) {
    int called = 0;
    BehaviourExt::Delay(owner, 0.2f, [&called] { ++called; });
    // Switched off and on within one frame: being active again does not bring the ended wait back.
    // The 30 frames that follow are well past the 12 that 0.2 s takes.
    owner->GetNode()->SetActive(false);
    owner->GetNode()->SetActive(true);
    Frames(30);
    EXPECT_EQ(called, 0);

    BehaviourExt::Delay(owner, 0.2f, [&called] { ++called; });
    owner->GetNode()->Destroy();
    Frames(30);
    EXPECT_EQ(called, 0);
}
