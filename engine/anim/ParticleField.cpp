/*
 * Scatters child images at random over a rectangle and keeps them drifting. Awake builds the
 * particles once, so the sprite, count and ranges must be set before it runs; Update then passes
 * the frame time to Advance, which moves, wraps and places them. The area and sway are read again
 * on every step.
 */
#include "engine/anim/ParticleField.h"

#include <cmath>

#include "engine/scene/FieldReader.h"
#include "engine/scene/Node.h"
#include "engine/scene/PropertyWriter.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace eng {

// An empty or reversed range gives `a` without touching the generator, so giving one setting a
// real range also shifts the values that later draws get from the same seed.
float ParticleField::Uniform(float a, float b) {
    if (b <= a) return a;
    std::uniform_real_distribution<float> d(a, b);
    return d(m_random);
}

void ParticleField::Awake() {
    m_random.seed(seed);
    Node* self = GetNode();
    for (int i = 0; i < count; ++i) {
        Particle p;
        Node* n = self->CreateChild("particle");
        auto* image = n->AddComponent<Image>();
        image->SetSprite(atlas, sprite);
        image->SetNativeSize();
        image->SetColor({1, 1, 1, Uniform(alphaMin, alphaMax)});
        float s = Uniform(scaleMin, scaleMax);
        n->SetLocalScale({s, s, 1});
        p.node = n;
        p.pos = {Uniform(areaMin.x, areaMax.x), Uniform(areaMin.y, areaMax.y)};
        p.velocity = {Uniform(velocityMin.x, velocityMax.x), Uniform(velocityMin.y, velocityMax.y)};
        p.spin = Uniform(spinMin, spinMax);
        p.angle = rotation;
        p.phase = Uniform(0, 2 * kPi);
        m_particles.push_back(p);
    }
    // A step of zero seconds puts the new nodes in place, sway included, before the first Update.
    Advance(0);
}

void ParticleField::Wrap(Particle& p) {
    float w = areaMax.x - areaMin.x, h = areaMax.y - areaMin.y;
    // A flat area has no width to step by, and the loops would never end. Otherwise x = 380 in
    // -375..375 becomes 380 - 750 = -370; looping covers steps longer than the area.
    if (w > 0) {
        while (p.pos.x < areaMin.x)
            p.pos.x += w;
        while (p.pos.x > areaMax.x)
            p.pos.x -= w;
    }
    if (h > 0) {
        while (p.pos.y < areaMin.y)
            p.pos.y += h;
        while (p.pos.y > areaMax.y)
            p.pos.y -= h;
    }
}

void ParticleField::Advance(float seconds) {
    m_time += seconds;
    for (Particle& p : m_particles) {
        p.pos = p.pos + p.velocity * seconds;
        p.angle += p.spin * seconds;
        Wrap(p);
        Node* n = p.node.get();
        if (!n) continue;
        // Sway goes into the drawn position only, so it never builds up in `pos` or triggers a
        // wrap.
        float sway = swayAmplitude * std::sin(2 * kPi * swayFrequency * m_time + p.phase);
        n->SetLocalPosition({p.pos.x + sway, p.pos.y, 0});
        n->SetLocalRotation(p.angle);
    }
}

void ParticleField::Update() {
    Advance(Time::dt);
}

void ParticleField::Read(FieldReader& r) {
    r.Read("atlas", atlas);
    r.Read("sprite", sprite);
    r.Read("count", count);
    r.Read("areaMin", areaMin);
    r.Read("areaMax", areaMax);
    r.Read("velocityMin", velocityMin);
    r.Read("velocityMax", velocityMax);
    r.Read("scaleMin", scaleMin);
    r.Read("scaleMax", scaleMax);
    r.Read("alphaMin", alphaMin);
    r.Read("alphaMax", alphaMax);
    r.Read("rotation", rotation);
    r.Read("spinMin", spinMin);
    r.Read("spinMax", spinMax);
    r.Read("swayAmplitude", swayAmplitude);
    r.Read("swayFrequency", swayFrequency);
    int s = static_cast<int>(seed);
    if (r.Read("seed", s)) seed = static_cast<unsigned>(s);
    if (count < 0 || count > 500) r.Fail("count", "a particle field holds 0 to 500 particles");
}

void ParticleField::Describe(PropertyWriter& w) const {
    w.Set("sprite", atlas + "/" + sprite);
    // Counts the particles built, so 0 before Awake.
    w.Set("count", ParticleCount());
}

}  // namespace eng
