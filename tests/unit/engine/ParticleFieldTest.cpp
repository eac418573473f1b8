/*
 * Attaches particle fields to scene nodes and checks the child nodes that stand for the particles:
 * where they are after time passes and after one huge step. It also checks that creating a field
 * leaves the shared random sequence untouched, and that the template parser enforces limits on the
 * field's numbers.
 */
#include <gtest/gtest.h>

#include "engine/anim/ParticleField.h"
#include "engine/scene/Node.h"
#include "engine/scene/Template.h"
#include "support/EngineFixture.h"

class ParticleFieldTest : public EngineFixture {};

TEST_F(ParticleFieldTest, ParticlesStayInsideTheirAreaAsTheyDrift) {
    eng::Node* n = scene->CreateNode("snow");
    // The numbers are set before attaching, since the children are counted right after it and must
    // already match count. The unique_ptr then hands ownership over, leaving the raw pointer as a
    // plain view.
    auto* field = new eng::ParticleField();
    field->count = 30;
    field->areaMin = {-100, 0};
    field->areaMax = {100, 500};
    field->velocityMin = {-50, -400};
    field->velocityMax = {50, -300};
    n->AttachComponent(std::unique_ptr<eng::Component>(field));
    ASSERT_EQ(n->ChildCount(), 30);
    eng::Vec3 first = n->Child(0)->LocalPosition();
    // At 300 to 400 units a second, three seconds carry a particle 900 to 1200 units down an area
    // 500 tall.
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
    // Seeding again restarts the sequence, so the next draw equals expected only if creating the
    // field took nothing from it.
    eng::Random::Seed(42);
    scene->CreateNode("rain")->AddComponent<eng::ParticleField>();
    EXPECT_EQ(eng::Random::Range(0, 1000000), expected);
}

// A field's numbers are checked where they are read: a leaf faster than any gust, beyond what a float
// position can wrap, is refused with the file and field named.
TEST_F(ParticleFieldTest, ATemplateFieldOutOfItsRangeIsRefusedNamingTheField) {
    struct Case {
        const char* fields;
        const char* error;
    };
    const Case cases[] = {
        {R"("velocityMax": [9223372036854775808, -10])",
         "templates/Wind.json: children[0].components[0].velocityMax: each of x and y runs from -10000 to "
         "10000"},
        {R"("velocityMin": [0, -1e30])", "children[0].components[0].velocityMin: each of x and y runs"},
        {R"("areaMax": [1e9, 1340])",
         "children[0].components[0].areaMax: each of x and y runs from -100000 to 100000"},
        {R"("scaleMax": -1)", "children[0].components[0].scaleMax: runs from 0 to 100"},
        {R"("alphaMax": 2)", "children[0].components[0].alphaMax: runs from 0 to 1"},
        {R"("swayFrequency": -1)", "children[0].components[0].swayFrequency"},
    };
    for (const Case& c : cases) {
        // The row's fields are spliced into the component object, two arrays deep, which is why
        // the errors name children[0].components[0].
        std::string text =
            R"({"name": "Wind", "children": [{"name": "leaves", "components": [{"type": "ParticleField", )" +
            std::string(c.fields) + "}]}]}";
        std::string error;
        EXPECT_FALSE(eng::Template::Parse(text, "templates/Wind.json", error)) << c.fields;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    std::string error;
    // Velocities of exactly -10000 and 10000 are accepted, so the limits are inclusive.
    EXPECT_TRUE(eng::Template::Parse(
        R"({"name": "Wind", "children": [{"name": "leaves", "components": [{"type": "ParticleField",
            "velocityMin": [-10000, -10000], "velocityMax": [10000, 10000], "areaMin": [-420, 400], "areaMax": [420, 1340]}]}]})",
        "templates/Wind.json", error))
        << error;
}

// However far a particle is carried in one step, wrapping brings it back inside at once.
TEST_F(ParticleFieldTest, AParticleFarOutsideTheAreaIsWrappedInOneStep) {
    eng::Node* n = scene->CreateNode("leaves");
    auto* field = new eng::ParticleField();
    field->count = 4;
    field->areaMin = {-560, 420};
    field->areaMax = {560, 1320};
    // Set directly, these speeds skip the template's limits. Near 9.2e18 neighbouring floats lie
    // billions apart, so taking off the width of 1120 again and again would change nothing, and
    // -1e20 does not fit a 64-bit integer. Wrapping has to work without either.
    field->velocityMin = {9.2e18f, -1e20f};
    field->velocityMax = {9.3e18f, -1e20f};
    n->AttachComponent(std::unique_ptr<eng::Component>(field));
    field->Advance(1);
    for (int i = 0; i < n->ChildCount(); ++i) {
        eng::Vec3 p = n->Child(i)->LocalPosition();
        EXPECT_GE(p.x, -560.0f);
        EXPECT_LE(p.x, 560.0f + 20);  // the sway
        // Unlike x, y gets no allowance and must land within the area itself.
        EXPECT_GE(p.y, 420.0f);
        EXPECT_LE(p.y, 1320.0f);
    }
}
