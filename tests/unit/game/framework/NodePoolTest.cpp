/*
 * Exercises a node pool whose queues are keyed by name: CreateObject takes an idle node from the
 * key's queue or clones the template, and CollectObject starts a timed wait that ends by
 * deactivating the node and queueing it. The tests step time with Frames, 60 to the second as the
 * delays show, and look straight into UnUsePool for idle nodes and DoingTaskDic for running waits.
 * Resets are seen through a probe component that writes to a global list, emptied before each
 * test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/Template.h"
#include "game/framework/IResetable.h"
#include "game/framework/NodePool.h"
#include "game/framework/Reset.h"
#include "support/GameFixture.h"

namespace {

// Global because the probes are built from template text and hold no link to the test. Tests clear
// it again just before the step whose resets they compare.
std::vector<std::string> g_resets;

// Notes every reset it gets, with its node's name and its own tag.
class PoolProbe : public eng::Component, public IResetable {
public:
    ENG_COMPONENT(PoolProbe)
    void Read(eng::FieldReader& r) override { r.Read("tag", tag); }
    void onReset() override { g_resets.push_back(GetNode()->Name() + ":" + tag); }
    std::string tag;
};

// A floating damage number: reset to its origin, with a probe on the root and one on a child.
constexpr const char* kHud = R"({
  "name": "Hud",
  "components": [{"type": "PoolProbe", "tag": "first"}, {"type": "Reset"}, {"type": "PoolProbe", "tag": "second"}],
  "children": [{"name": "Text", "components": [{"type": "PoolProbe", "tag": "child"}]}]
})";

// An effect without a Reset, starting hidden.
constexpr const char* kBoom =
    R"({"name": "boom", "active": false, "components": [{"type": "PoolProbe", "tag": "boom"}]})";

// A failed parse is reported with the parser's message and returns null; EXPECT_TRUE does not end
// the test.
std::shared_ptr<eng::Template> ParseTemplate(const char* json, const std::string& file) {
    std::string error;
    auto templ = eng::Template::Parse(json, file, error);
    EXPECT_TRUE(templ) << error;
    return templ;
}

}  // namespace

class NodePoolTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The templates name the component by this string, so it is registered before they are
        // parsed.
        eng::ComponentRegistry::Instance().Register<PoolProbe>("PoolProbe");
        g_resets.clear();
        hud = ParseTemplate(kHud, "Hud.json");
        boom = ParseTemplate(kBoom, "boom.json");
        enemyRoot = scene->CreateNode("enemyRoot");
        effectRoot = scene->CreateNode("effectRoot");
        // Moved and turned so that local and world values differ under this parent, which lets the
        // tests tell the two apart.
        effectRoot->SetLocalPosition({100, 50, 0});
        effectRoot->SetLocalRotation(30);
        pool = NodePool::Instance();
        ASSERT_NE(pool, nullptr);
    }
    // Looks up with find because operator[] would add an empty queue for the key and so change the
    // map being checked.
    size_t Queued(const std::string& key) const {
        auto it = pool->UnUsePool.find(key);
        return it == pool->UnUsePool.end() ? 0 : it->second.size();
    }

    std::shared_ptr<eng::Template> hud, boom;
    eng::Node* enemyRoot = nullptr;
    eng::Node* effectRoot = nullptr;
    NodePool* pool = nullptr;
};

TEST_F(NodePoolTest, TheFirstRequestMakesAnActiveCloneUnderTheParentAndResetsIt) {
    eng::Node* go = pool->CreateObject("Hud", hud, enemyRoot);
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->Name(), "Hud(Clone)");
    EXPECT_EQ(go->Parent(), enemyRoot);
    EXPECT_TRUE(go->ActiveInHierarchy());
    // Only the node's own resettable components, in component order.
    EXPECT_EQ(g_resets, (std::vector<std::string>{"Hud(Clone):first", "Hud(Clone):second"}));

    // The template starts inactive, so an active clone shows that the pool itself switches it on.
    eng::Node* hidden = pool->CreateObject("boom", boom, effectRoot);
    EXPECT_TRUE(hidden->ActiveSelf());
}

TEST_F(NodePoolTest, ACollectedNodeStaysActiveForItsDelayAndIsThenReusedReset) {
    eng::Node* go = pool->CreateObject("Hud", hud, enemyRoot);
    go->SetLocalPosition({12, 340, 0});
    go->SetLocalRotation(15);
    go->SetLocalScale({2, 2, 1});
    pool->CollectObject(go, 0.5f);
    // A wait of 0.5 s is 30 frames: after 29 the node is still active and unqueued, and the next
    // one ends the wait.
    Frames(29);
    EXPECT_TRUE(go->ActiveSelf());
    EXPECT_EQ(Queued("Hud"), 0u);
    Frames(1);
    EXPECT_FALSE(go->ActiveSelf());
    EXPECT_EQ(go->Parent(), enemyRoot);  // idle nodes stay where they were used
    EXPECT_EQ(Queued("Hud"), 1u);
    EXPECT_TRUE(pool->DoingTaskDic.empty());

    g_resets.clear();
    eng::Node* again = pool->CreateObject("Hud", hud, effectRoot);
    EXPECT_EQ(again, go);
    EXPECT_TRUE(again->ActiveSelf());
    EXPECT_EQ(again->Parent(), effectRoot);
    // The origin comes from the template's Reset component. The boom template has none, and its
    // nodes keep their old local values when reused.
    EXPECT_EQ(again->LocalPosition(), eng::Vec3(0, 0, 0));
    EXPECT_NEAR(again->Rotation(), 0, 1e-4);  // world rotation, under a rotated parent
    EXPECT_EQ(again->LocalScale(), eng::Vec3(1, 1, 1));
    EXPECT_EQ(g_resets, (std::vector<std::string>{"Hud(Clone):first", "Hud(Clone):second"}));
    EXPECT_EQ(Queued("Hud"), 0u);
}

TEST_F(NodePoolTest, ReparentingKeepsTheLocalValues) {
    eng::Node* go = pool->CreateObject("boom", boom, enemyRoot);
    go->SetLocalPosition({10, 20, 0});
    go->SetLocalRotation(40);
    pool->CollectObject(go, 0);
    Frames(1);
    eng::Node* again = pool->CreateObject("boom", boom, effectRoot);
    ASSERT_EQ(again, go);
    // Keeping the world transform instead would change these numbers: a rotation of 40 would
    // become a local 10 under a parent turned by 30.
    EXPECT_EQ(again->LocalPosition(), eng::Vec3(10, 20, 0));
    EXPECT_FLOAT_EQ(again->LocalRotation(), 40);
}

TEST_F(NodePoolTest, ANewerCollectRestartsTheWaitAndTheNodeIsQueuedOnce) {
    eng::Node* go = pool->CreateObject("Hud", hud, enemyRoot);
    pool->CollectObject(go, 0);
    pool->CollectObject(go, 1);
    // The second call replaces the wait of the first, so the node has one record. Its 1 s counts
    // from that call: frames 1 to 59 leave the node active and frame 60 ends it.
    EXPECT_EQ(pool->DoingTaskDic.size(), 1u);
    Frames(1);
    EXPECT_TRUE(go->ActiveSelf());
    Frames(58);
    EXPECT_TRUE(go->ActiveSelf());
    Frames(1);
    EXPECT_FALSE(go->ActiveSelf());
    // Two more seconds would bring out a leftover wait. A node queued twice could be handed to two
    // users at once.
    Frames(120);
    EXPECT_EQ(Queued("Hud"), 1u);
    EXPECT_TRUE(pool->DoingTaskDic.empty());
}

TEST_F(NodePoolTest, NodesComeBackInTheOrderTheyWereQueued) {
    eng::Node* first = pool->CreateObject("Hud", hud, enemyRoot);
    eng::Node* second = pool->CreateObject("Hud", hud, enemyRoot);
    pool->CollectObject(second, 0.2f);
    pool->CollectObject(first, 0.1f);  // queued first: its wait ends sooner
    // Twelve frames are 0.2 s, enough for both: the wait of first ends at about frame 6, that of
    // second at frame 12.
    Frames(12);
    ASSERT_EQ(Queued("Hud"), 2u);
    EXPECT_EQ(pool->CreateObject("Hud", hud, enemyRoot), first);
    EXPECT_EQ(pool->CreateObject("Hud", hud, enemyRoot), second);
    eng::Node* third = pool->CreateObject("Hud", hud, enemyRoot);
    EXPECT_NE(third, first);
    EXPECT_NE(third, second);
}

TEST_F(NodePoolTest, ReservedNodesWaitIdleAfterTheQueuedOnesAndComeBackUnderTheirKey) {
    eng::Node* used = pool->CreateObject("Hud", hud, enemyRoot);
    pool->CollectObject(used, 0);
    Frames(1);
    ASSERT_EQ(Queued("Hud"), 1u);
    // The count is the total to hold idle, not a number to add: with one node queued, asking for 3
    // makes two more.
    pool->Reserve("Hud", hud, 3);
    ASSERT_EQ(Queued("Hud"), 3u);
    pool->Reserve("Hud", hud, 2);  // it already holds more
    ASSERT_EQ(Queued("Hud"), 3u);
    std::vector<eng::Node*> idle;
    for (const eng::NodeRef& ref : pool->UnUsePool["Hud"]) {
        ASSERT_NE(ref.get(), nullptr);
        EXPECT_FALSE(ref->ActiveSelf());
        idle.push_back(ref.get());
    }
    EXPECT_EQ(idle[0], used) << "the node given back is handed out first";
    g_resets.clear();
    for (eng::Node* node : idle)
        EXPECT_EQ(pool->CreateObject("Hud", hud, enemyRoot), node);
    // Each node adds two entries, one for each probe on its root, so three nodes give six. The
    // child's probe is not reached by the pool's reset.
    EXPECT_EQ(g_resets.size(), 2u * idle.size()) << "each is reset as it is handed out";
    EXPECT_EQ(idle[2]->Parent(), enemyRoot);
    // CollectObject is given no key, so a reserved clone must carry a name that leads back to the
    // queue it came from.
    pool->CollectObject(idle[2], 0);
    Frames(1);
    EXPECT_EQ(Queued("Hud"), 1u);
}

// CollectObject files a node by its name alone, so the key must match the one CreateObject was
// asked for. Marks go wherever they stand, not just at the end: "a(Clone)b(Clone)" gives "ab".
TEST_F(NodePoolTest, TheQueueKeyIsTheNameWithEveryCloneMarkRemoved) {
    struct Case {
        const char* name;
        const char* key;
    } cases[] = {
        {"Hud(Clone)", "Hud"},      {"Plain", "Plain"}, {"boom(Clone)(Clone)", "boom"},
        {"a(Clone)b(Clone)", "ab"}, {"(Clone)", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NodePool::PoolKey(c.name), c.key) << c.name;

    // A node the pool did not make can be collected too; having no clone mark, its name is used as
    // it is.
    eng::Node* plain = scene->CreateNode("Plain", effectRoot);
    pool->CollectObject(plain, 0);
    Frames(1);
    EXPECT_EQ(Queued("Plain"), 1u);
    EXPECT_EQ(pool->FindUsableObject("Plain"), plain);
}

TEST_F(NodePoolTest, ANodeDestroyedWhileIdleIsPassedOverForANewInstance) {
    eng::Node* go = pool->CreateObject("Hud", hud, enemyRoot);
    // The reference can tell whether the node still lives, which the raw pointer cannot after
    // Destroy.
    eng::NodeRef ref(go);
    pool->CollectObject(go, 0);
    Frames(1);
    go->Destroy();
    Frames(1);
    ASSERT_FALSE(ref.alive());
    eng::Node* fresh = pool->CreateObject("Hud", hud, enemyRoot);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->Name(), "Hud(Clone)");
    EXPECT_TRUE(fresh->ActiveSelf());
    EXPECT_EQ(Queued("Hud"), 0u);
}

TEST_F(NodePoolTest, ANodeDestroyedWhileCollectingIsNotQueued) {
    eng::Node* go = pool->CreateObject("Hud", hud, enemyRoot);
    pool->CollectObject(go, 0.2f);
    go->Destroy();
    // Twenty frames outlast the 12 of the wait, so the checks come after the moment when the node
    // would have been queued.
    Frames(20);
    EXPECT_EQ(Queued("Hud"), 0u);
    EXPECT_TRUE(pool->DoingTaskDic.empty());
}

TEST_F(NodePoolTest, ClearDestroysOnlyIdleNodesAndLaterCollectsMakeANewQueue) {
    eng::Node* idle = pool->CreateObject("Hud", hud, enemyRoot);
    eng::Node* collecting = pool->CreateObject("Hud", hud, enemyRoot);
    eng::Node* other = pool->CreateObject("boom", boom, effectRoot);
    eng::NodeRef idleRef(idle), collectingRef(collecting), otherRef(other);
    pool->CollectObject(idle, 0);
    pool->CollectObject(other, 0);
    Frames(1);
    // Started only after the other two went idle, so the clearing meets two queued nodes and one
    // still in its wait.
    pool->CollectObject(collecting, 0.5f);

    pool->Clear("NoSuchKey");
    pool->ClearAll();
    EXPECT_TRUE(pool->UnUsePool.empty());
    Frames(1);
    EXPECT_FALSE(idleRef.alive());
    EXPECT_FALSE(otherRef.alive());
    ASSERT_TRUE(collectingRef.alive());

    // ClearAll leaves the running wait alone. These frames take it past its 30, and the node then
    // opens a new queue under the same key.
    Frames(30);
    EXPECT_EQ(Queued("Hud"), 1u);
    EXPECT_EQ(pool->CreateObject("Hud", hud, enemyRoot), collecting);
}

TEST_F(NodePoolTest, UseObjectPlacesInWorldActivatesAndResets) {
    eng::Node* go = pool->CreateObject("boom", boom, effectRoot);
    go->SetActive(false);
    g_resets.clear();
    // Position and angle are given in world terms, so they are checked through Position and
    // Rotation; the parent's offset and turn make the local values different.
    pool->UseObject(go, {300, 400, 0}, 90);
    EXPECT_TRUE(go->ActiveSelf());
    EXPECT_NEAR(go->Position().x, 300, 1e-3);
    EXPECT_NEAR(go->Position().y, 400, 1e-3);
    EXPECT_NEAR(go->Rotation(), 90, 1e-4);
    EXPECT_EQ(g_resets, (std::vector<std::string>{"boom(Clone):boom"}));
}

TEST_F(NodePoolTest, WithoutATemplateNothingIsMadeAndTheKeyIsLogged) {
    // Empties the recent log first, so that the key found afterwards comes from this request.
    eng::Log::TakeRecent();
    EXPECT_EQ(pool->CreateObject("Missing", nullptr, enemyRoot), nullptr);
    EXPECT_TRUE(eng::Log::Contains("Missing"));
}

TEST_F(NodePoolTest, ThePoolIsTheSceneSingletonAndItsTasksRunOnIt) {
    EXPECT_EQ(pool->GetNode()->Name(), "Singleton of NodePool");
    eng::Node* go = pool->CreateObject("Hud", hud, enemyRoot);
    pool->CollectObject(go, 1);
    // The wait belongs to the pool, not to the node being collected, so it is counted under the
    // pool.
    EXPECT_EQ(scene->Tasks().CountFor(pool), 1u);
}
