#pragma once
#include <random>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/scene/Component.h"

namespace eng {

// A field of light particles (snowflakes, raindrops, gusts, leaves) drifting across a rectangle of
// the node's frame and wrapping round at its edges, each drawn as a child image. Purely cosmetic:
// it draws from its own random source, so showing it never changes a game's random draws.
class ParticleField : public Component {
public:
    ENG_COMPONENT(ParticleField)

    std::string atlas, sprite;
    int count = 20;
    Vec2 areaMin{-375, 0}, areaMax{375, 1334};       // in the node's frame
    Vec2 velocityMin{0, -100}, velocityMax{0, -60};  // canvas units per second
    float scaleMin = 1, scaleMax = 1;
    float alphaMin = 1, alphaMax = 1;
    float rotation = 0;              // every particle's base rotation, degrees
    float spinMin = 0, spinMax = 0;  // degrees per second
    float swayAmplitude = 0;         // sideways swing, canvas units
    float swayFrequency = 0;         // swings per second
    unsigned seed = 1;

    void Read(FieldReader& r) override;
    void Describe(PropertyWriter& w) const override;
    void Awake() override;
    void Update() override;

    // Moves every particle on by `seconds`.
    void Advance(float seconds);
    int ParticleCount() const { return static_cast<int>(m_particles.size()); }

private:
    struct Particle {
        NodeRef node;
        Vec2 pos, velocity;
        float spin = 0, angle = 0, phase = 0;
    };
    float Uniform(float a, float b);
    void Wrap(Particle& p);

    std::vector<Particle> m_particles;
    std::minstd_rand m_random;
    float m_time = 0;
};

}  // namespace eng
