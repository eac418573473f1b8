/*
 * Runs particle fields in a scene and checks their effect from outside: the child nodes they move,
 * and the engine's shared random generator.
 */
#include <gtest/gtest.h>

#include "engine/anim/ParticleField.h"
#include "engine/scene/Node.h"
#include "support/EngineFixture.h"

class ParticleFieldTest : public EngineFixture {};

TEST_F(ParticleFieldTest, ParticlesStayInsideTheirAreaAsTheyDrift) {
    eng::Node* n = scene->CreateNode("snow");
    auto* field = new eng::ParticleField();
    field->count = 30;
    field->areaMin = {-100, 0};
    field->areaMax = {100, 500};
    field->velocityMin = {-50, -400};
    field->velocityMax = {50, -300};
    // The node takes ownership here, and the 30 children exist right after, so count, area and
    // velocities are set beforehand.
    n->AttachComponent(std::unique_ptr<eng::Component>(field));
    ASSERT_EQ(n->ChildCount(), 30);
    eng::Vec3 first = n->Child(0)->LocalPosition();
    // At 300 to 400 units a second each falls 900 to 1200, while the area is 500 tall.
    Seconds(3);  // far more than the area is tall: every particle has wrapped round
    EXPECT_NE(n->Child(0)->LocalPosition(), first);
    for (int i = 0; i < n->ChildCount(); ++i) {
        eng::Vec3 p = n->Child(i)->LocalPosition();
        EXPECT_GE(p.x, -100.0f);
        EXPECT_LE(p.x, 100.0f);
        EXPECT_GE(p.y, 0.0f);
        EXPECT_LE(p.y, 500.0f);
    }
}

TEST_F(ParticleFieldTest, DrawingParticlesLeavesTheGamesRandomDrawsAlone) {
    eng::Random::Seed(42);
    int expected = eng::Random::Range(0, 1000000);
    // Reseeding restarts the same sequence, so one draw taken by the field would shift the result.
    eng::Random::Seed(42);
    scene->CreateNode("rain")->AddComponent<eng::ParticleField>();
    EXPECT_EQ(eng::Random::Range(0, 1000000), expected);
}
