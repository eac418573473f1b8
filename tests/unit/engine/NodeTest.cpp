/*
 * Covers the scene tree: lookup, sibling order, activation, component hooks, deferred destruction,
 * transforms, reparenting and inherited sorting layers. Each test builds a small tree in the
 * fixture's scene and reads it back. Tests about hooks attach a component that logs its calls, and
 * run frames where updates or destruction are due.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/EngineFixture.h"

namespace {

// Writes one word per hook into a list owned by the test, so the order of calls can be compared as
// a whole.
struct Probe : eng::Component {
    ENG_COMPONENT(Probe)
    explicit Probe(std::vector<std::string>* l) : log(l) {}
    std::vector<std::string>* log;
    void Awake() override { log->push_back("awake"); }
    void OnEnable() override { log->push_back("enable"); }
    void OnDisable() override { log->push_back("disable"); }
    void OnDestroy() override { log->push_back("destroy"); }
    void Update() override { log->push_back("update"); }
};

}  // namespace

class NodeTest : public EngineFixture {};

TEST_F(NodeTest, FindsByNameAndPath) {
    eng::Node* a = scene->CreateNode("a");
    eng::Node* b = a->CreateChild("b");
    eng::Node* c = b->CreateChild("c");
    // A path given to Find starts below the node, while FindPath and Path include the root's name.
    EXPECT_EQ(a->Find("b/c"), c);
    EXPECT_EQ(a->Find(""), a);
    EXPECT_EQ(a->Find("b/x"), nullptr);
    EXPECT_EQ(scene->FindByName("c"), c);
    EXPECT_EQ(scene->FindPath("a/b"), b);
    EXPECT_EQ(c->Path(), "a/b/c");
}

TEST_F(NodeTest, SiblingOrderCanBeChanged) {
    eng::Node* p = scene->CreateNode("p");
    eng::Node* x = p->CreateChild("x");
    eng::Node* y = p->CreateChild("y");
    eng::Node* z = p->CreateChild("z");
    // The order becomes z, x, y; moving x to index 2 then gives z, y, x, which leaves y at index
    // 1.
    z->SetAsFirstSibling();
    EXPECT_EQ(p->Child(0), z);
    EXPECT_EQ(x->SiblingIndex(), 1);
    x->SetSiblingIndex(2);
    EXPECT_EQ(p->Child(2), x);
    EXPECT_EQ(y->SiblingIndex(), 1);
}

TEST_F(NodeTest, ActiveInHierarchyFollowsParents) {
    eng::Node* p = scene->CreateNode("p");
    eng::Node* c = p->CreateChild("c");
    p->SetActive(false);
    EXPECT_TRUE(c->ActiveSelf());
    EXPECT_FALSE(c->ActiveInHierarchy());
}

TEST_F(NodeTest, HooksRunInOrderWithActivation) {
    std::vector<std::string> log;
    eng::Node* p = scene->CreateNode("p");
    // Done before the component is added, since adding it to an active node would wake it at once.
    p->SetActive(false);
    p->AddComponent<Probe>(&log);
    EXPECT_TRUE(log.empty()) << "an inactive node does not wake its components";
    p->SetActive(true);
    Frames(1);
    p->SetActive(false);
    // The node is already inactive, so no second "disable" is logged, and "destroy" waits for the
    // frame below.
    p->Destroy();
    EXPECT_EQ(log, (std::vector<std::string>{"awake", "enable", "update", "disable"}));
    Frames(1);
    EXPECT_EQ(log.back(), "destroy");
}

TEST_F(NodeTest, DestructionIsDeferredToTheEndOfTheFrame) {
    eng::Node* n = scene->CreateNode("n");
    eng::NodeRef ref = n;
    n->Destroy();
    EXPECT_TRUE(ref.alive()) << "the node still exists until the frame ends";
    EXPECT_EQ(scene->FindByName("n"), n);
    // Carries out the pending destruction directly, without running a frame.
    scene->FlushDestroyed();
    EXPECT_FALSE(ref.alive());
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_EQ(scene->FindByName("n"), nullptr);
}

TEST_F(NodeTest, WorldTransformsComposeWithTheCanvasScale) {
    eng::Node* canvas = scene->CreateNode("canvas");
    canvas->SetLocalScale({0.01f, 0.01f, 1});
    eng::Node* logic = canvas->CreateChild("GameLogic");
    eng::Node* arrow = logic->CreateChild("arrowRoot");
    arrow->SetLocalPosition({0, 250, 0});
    EXPECT_NEAR(arrow->Position().y, 2.5f, 1e-6);

    // Translate moves in world units along the node's own axes, whatever the scale.
    eng::Node* enemy = logic->CreateChild("enemy");
    enemy->SetLocalPosition({100, 1400, 0});
    // Under a scale of 0.01, 0.3 world units are 30 local ones: 1400 - 30 = 1370.
    enemy->Translate({0, -0.3f, 0});
    EXPECT_NEAR(enemy->LocalPosition().y, 1370.0f, 1e-3);

    enemy->SetLocalRotation(90);
    // A positive angle turns counter-clockwise, so up now points to negative x. One world unit
    // that way is 100 local units, taking x from 100 to 0.
    EXPECT_NEAR(enemy->Up().x, -1.0f, 1e-6);
    enemy->Translate({0, 1, 0});
    EXPECT_NEAR(enemy->LocalPosition().x, 0.0f, 1e-3);

    enemy->SetPosition({1, 2, 0});
    EXPECT_NEAR(enemy->LocalPosition().x, 100.0f, 1e-3);
    EXPECT_NEAR(enemy->LocalPosition().y, 200.0f, 1e-3);
}

TEST_F(NodeTest, ReparentingKeepsLocalValuesOrWorldOnes) {
    eng::Node* a = scene->CreateNode("a");
    a->SetLocalPosition({10, 0, 0});
    eng::Node* b = scene->CreateNode("b");
    b->SetLocalPosition({-5, 0, 0});
    eng::Node* n = a->CreateChild("n");
    n->SetLocalPosition({1, 2, 0});
    // By default the local values stay, so the node jumps in the world from x 11 to x -4.
    n->SetParent(b);
    EXPECT_EQ(n->LocalPosition(), (eng::Vec3{1, 2, 0}));
    EXPECT_EQ(n->Parent(), b);
    // With true the world place stays at -5 + 1 = -4, and the local x becomes -14 under the parent
    // at 10.
    n->SetParent(a, true);
    EXPECT_NEAR(n->Position().x, -4.0f, 1e-5);
}

TEST_F(NodeTest, ReparentingUnderAnInactiveParentDisables) {
    std::vector<std::string> log;
    eng::Node* hidden = scene->CreateNode("hidden");
    hidden->SetActive(false);
    eng::Node* n = scene->CreateNode("n");
    n->AddComponent<Probe>(&log);
    // The node's own active flag is untouched; the hidden parent alone is enough to disable its
    // components.
    n->SetParent(hidden);
    EXPECT_EQ(log.back(), "disable");
}

TEST_F(NodeTest, SortingLayerIsInheritedFromTheNearestAncestor) {
    eng::Node* a = scene->CreateNode("a");
    eng::Node* b = a->CreateChild("b");
    // With no layer set on the node or above it, the result is 0.
    EXPECT_EQ(b->EffectiveSortingLayer(), 0);
    a->SetSortingLayer(5);
    EXPECT_EQ(b->EffectiveSortingLayer(), 5);
}
