#include "engine/anim/ParticleField.h"

#include <cmath>
#include <string>
#include <utility>

#include "engine/base/Format.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/Node.h"
#include "engine/scene/PropertyWriter.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace eng {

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

bool Within(Vec2 v, float bound) {
    return std::fabs(v.x) <= bound && std::fabs(v.y) <= bound;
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
    const std::string extent = "runs from -" + FormatGeneral(kMaxExtent) + " to " + FormatGeneral(kMaxExtent);
    const std::string speed = "runs from -" + FormatGeneral(kMaxSpeed) + " to " + FormatGeneral(kMaxSpeed);
    for (auto [field, v] : {std::pair{"areaMin", areaMin}, std::pair{"areaMax", areaMax}})
        if (!Within(v, kMaxExtent)) r.Fail(field, std::string("a corner of the area ") + extent);
    for (auto [field, v] : {std::pair{"velocityMin", velocityMin}, std::pair{"velocityMax", velocityMax}})
        if (!Within(v, kMaxSpeed)) r.Fail(field, std::string("a speed ") + speed + " canvas units a second");
    if (!(scaleMin >= 0 && scaleMax <= kMaxScale && scaleMin <= scaleMax))
        r.Fail("scaleMin",
               "a scale runs from 0 to " + FormatGeneral(kMaxScale) + ", scaleMin up to scaleMax");
    if (!(alphaMin >= 0 && alphaMax <= 1 && alphaMin <= alphaMax))
        r.Fail("alphaMin", "an alpha runs from 0 to 1, alphaMin up to alphaMax");
    if (!(std::fabs(spinMin) <= kMaxSpin && std::fabs(spinMax) <= kMaxSpin))
        r.Fail("spinMin", "a spin runs from -" + FormatGeneral(kMaxSpin) + " to " + FormatGeneral(kMaxSpin) +
                              " degrees a second");
    if (!(std::fabs(rotation) <= kMaxSpin))
        r.Fail("rotation", "a rotation runs from -36000 to 36000 degrees");
    if (!(std::fabs(swayAmplitude) <= kMaxExtent)) r.Fail("swayAmplitude", std::string("a sway ") + extent);
    if (!(swayFrequency >= 0 && swayFrequency <= kMaxSwayFrequency))
        r.Fail("swayFrequency", "a sway frequency runs from 0 to 100 swings a second");
}

void ParticleField::Describe(PropertyWriter& w) const {
    w.Set("sprite", atlas + "/" + sprite);
    w.Set("count", ParticleCount());
}

}  // namespace eng
