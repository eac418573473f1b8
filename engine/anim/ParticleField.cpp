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

namespace {

// Bounds of the fields a rule uses: a field beyond them is a content error, not a field that never
// settles (a position beyond float precision would not move when wrapped by the area's width).
constexpr float kMaxExtent = 100000;  // canvas units from the node, either way
constexpr float kMaxSpeed = 10000;    // canvas units per second
constexpr float kMaxSpin = 36000;     // degrees per second
constexpr float kMaxScale = 100;
constexpr float kMaxSwayFrequency = 100;

// `v` brought into [lo, hi] by whole widths of the range, in one step whatever its distance.
float WrapInto(float v, float lo, float hi) {
    float w = hi - lo;
    if (!(w > 0) || (v >= lo && v <= hi)) return v;
    float r = std::fmod(v - lo, w);
    if (r < 0) r += w;
    return lo + r;
}

}  // namespace

void ParticleField::Wrap(Particle& p) {
    p.pos.x = WrapInto(p.pos.x, areaMin.x, areaMax.x);
    p.pos.y = WrapInto(p.pos.y, areaMin.y, areaMax.y);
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
    r.ReadWithin("count", count, 0, 500);
    r.ReadWithin("areaMin", areaMin, -kMaxExtent, kMaxExtent);
    r.ReadWithin("areaMax", areaMax, -kMaxExtent, kMaxExtent);
    r.ReadWithin("velocityMin", velocityMin, -kMaxSpeed, kMaxSpeed);
    r.ReadWithin("velocityMax", velocityMax, -kMaxSpeed, kMaxSpeed);
    r.ReadWithin("scaleMin", scaleMin, 0, kMaxScale);
    r.ReadWithin("scaleMax", scaleMax, 0, kMaxScale);
    r.ReadWithin("alphaMin", alphaMin, 0, 1);
    r.ReadWithin("alphaMax", alphaMax, 0, 1);
    r.ReadWithin("rotation", rotation, -kMaxSpin, kMaxSpin);
    r.ReadWithin("spinMin", spinMin, -kMaxSpin, kMaxSpin);
    r.ReadWithin("spinMax", spinMax, -kMaxSpin, kMaxSpin);
    r.ReadWithin("swayAmplitude", swayAmplitude, -kMaxExtent, kMaxExtent);
    r.ReadWithin("swayFrequency", swayFrequency, 0, kMaxSwayFrequency);
    int s = static_cast<int>(seed);
    if (r.Read("seed", s)) seed = static_cast<unsigned>(s);
}

void ParticleField::Describe(PropertyWriter& w) const {
    w.Set("sprite", atlas + "/" + sprite);
    // Counts the particles built, so 0 before Awake.
    w.Set("count", ParticleCount());
}

}  // namespace eng
