/*
 * Plays keyframed offset, scale, rotation and alpha tracks and a sprite flipbook on one node. Read
 * fills the tracks, Awake resolves the components and sprites they need, and OnEnable records the
 * node's resting pose before playback starts. From then on Update moves the clock and hands it to
 * Sample, which works out the pose from that base and the time alone, so offsets do not pile up
 * from frame to frame. OnDisable puts the recorded pose back.
 */
#include "engine/anim/FrameAnimation.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/FieldReader.h"
#include "engine/scene/Node.h"
#include "engine/scene/PropertyWriter.h"
#include "engine/time/Time.h"
#include "engine/ui/AtlasCache.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

namespace eng {

namespace {

enum class KeyKind { Offset, Scale, Number };

// An absent field leaves `out` as it was, while a present one replaces the whole track. Keys may
// share a time but not go back, since Evaluate searches them in order.
void ReadKeys(FieldReader& r, std::string_view field, KeyKind kind, std::vector<FrameAnimation::Key>& out) {
    if (!r.Has(field)) return;
    std::vector<std::unique_ptr<FieldReader>> keys = r.Objects(field);
    out.clear();
    for (size_t i = 0; i < keys.size(); ++i) {
        FieldReader& k = *keys[i];
        FrameAnimation::Key key;
        if (!k.Read("t", key.time)) k.Fail("t", "a key needs its time \"t\" in seconds");
        if (!out.empty() && key.time < out.back().time) k.Fail("t", "keys run in time order");
        switch (kind) {
            case KeyKind::Offset:
                if (!k.Read("v", key.value)) k.Fail("v", "a position key needs its offset \"v\": [x, y]");
                break;
            case KeyKind::Scale: {
                float s = 1;
                if (k.Has("xy"))
                    k.Read("xy", key.value);
                else if (k.Read("v", s))
                    key.value = {s, s};
                else
                    k.Fail("v", "a scale key needs \"v\" (a number) or \"xy\" ([x, y])");
                break;
            }
            case KeyKind::Number:
                if (!k.Read("v", key.value.x)) k.Fail("v", "a key needs its value \"v\"");
                break;
        }
        out.push_back(key);
    }
}

float LastTime(const std::vector<FrameAnimation::Key>& keys) {
    return keys.empty() ? 0 : keys.back().time;
}

}  // namespace

// An explicit duration wins, then the latest key of the four tracks, then the flipbook's own
// length: 6 frames at 12 fps last 0.5 seconds. With none of these the result is 0, so callers
// check before dividing by it.
float FrameAnimation::Duration() const {
    if (duration > 0) return duration;
    float d = std::max({LastTime(position), LastTime(scale), LastTime(rotation), LastTime(alpha)});
    if (d <= 0 && !frames.empty() && fps > 0) d = static_cast<float>(frames.size()) / fps;
    return d;
}

// `keys` must not be empty. Times outside the track hold its first or last value, so the search
// below stops at a key inside it.
Vec2 FrameAnimation::Evaluate(const std::vector<Key>& keys, float t) const {
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    size_t i = 1;
    while (keys[i].time < t)
        ++i;
    const Key& a = keys[i - 1];
    const Key& b = keys[i];
    float span = b.time - a.time;
    float u = span > 0 ? (t - a.time) / span : 1;
    // Easing out covers more ground early: halfway between two keys u goes from 0.5 to 0.75, so a
    // track from 0 to 10 gives 7.5 instead of 5.
    if (ease == Ease::EaseOut) u = 1 - (1 - u) * (1 - u);
    return a.value + (b.value - a.value) * u;
}

void FrameAnimation::Sample(float t) {
    Node* n = GetNode();
    if (!n) return;
    if (!m_hasBase) CaptureBase();
    if (!position.empty()) {
        Vec2 o = Evaluate(position, t);
        n->SetLocalPosition({m_basePos.x + o.x, m_basePos.y + o.y, m_basePos.z});
    }
    if (!scale.empty()) {
        Vec2 s = Evaluate(scale, t);
        n->SetLocalScale({m_baseScale.x * s.x, m_baseScale.y * s.y, m_baseScale.z});
    }
    if (!rotation.empty()) n->SetLocalRotation(m_baseRot + Evaluate(rotation, t).x);
    if (!alpha.empty())
        if (CanvasGroup* g = m_group.get()) g->alpha = Evaluate(alpha, t).x;
    if (!m_sprites.empty()) {
        float d = Duration();
        int count = static_cast<int>(m_sprites.size());
        // With 6 sprites over 0.5 seconds, t = 0.25 picks frame 3; t = 0.5 gives 6, which the
        // clamp brings back to the last index, 5.
        int frame = d > 0 ? static_cast<int>(t / d * static_cast<float>(count)) : 0;
        frame = std::clamp(frame, 0, count - 1);
        if (frame != m_frame) {
            m_frame = frame;
            if (Image* image = m_image.get()) image->SetSprite(m_sprites[static_cast<size_t>(frame)]);
        }
    }
}

void FrameAnimation::Play() {
    m_time = 0;
    m_playing = true;
    // No frame has index -1, so Sample sets the first sprite again whatever was shown before.
    m_frame = -1;
    Sample(0);
}

void FrameAnimation::CaptureBase() {
    Node* n = GetNode();
    if (!n) return;
    m_basePos = n->LocalPosition();
    m_baseRot = n->LocalRotation();
    m_baseScale = n->LocalScale();
    m_baseAlpha = m_group.get() ? m_group->alpha : 1;
    m_hasBase = true;
}

// Only channels with a track are put back, so changes made elsewhere to the others survive.
// Clearing the flag makes a second call do nothing until a new capture.
void FrameAnimation::RestoreBase() {
    Node* n = GetNode();
    if (!n || !m_hasBase) return;
    if (!position.empty()) n->SetLocalPosition(m_basePos);
    if (!rotation.empty()) n->SetLocalRotation(m_baseRot);
    if (!scale.empty()) n->SetLocalScale(m_baseScale);
    if (!alpha.empty())
        if (CanvasGroup* g = m_group.get()) g->alpha = m_baseAlpha;
    m_hasBase = false;
}

void FrameAnimation::Awake() {
    Node* n = GetNode();
    if (!n) return;
    if (!alpha.empty()) {
        CanvasGroup* g = n->GetComponent<CanvasGroup>();
        m_group = g ? g : n->AddComponent<CanvasGroup>();
    }
    if (!frames.empty()) {
        m_image = n->GetComponent<Image>();
        if (!m_image.alive()) m_image = n->AddComponent<Image>();
        m_sprites.clear();
        m_atlas = AtlasCache::Get(atlas);
        // Names not found are skipped, and the sprites that remain share the whole duration.
        for (const std::string& name : frames)
            if (const Sprite* s = m_atlas ? AtlasCache::Find(atlas, name) : nullptr) m_sprites.push_back(s);
    }
}

void FrameAnimation::OnEnable() {
    m_hasBase = false;
    CaptureBase();
    if (playOnEnable)
        Play();
    else
        m_playing = false;
}

void FrameAnimation::OnDisable() {
    m_playing = false;
    RestoreBase();
}

void FrameAnimation::Update() {
    if (!m_playing) return;
    float d = Duration();
    m_time += unscaledTime ? Time::unscaledDt : Time::dt;
    if (m_time >= d) {
        // fmod keeps the overshoot, so 2.3 seconds into a 2-second loop resumes at 0.3. A zero
        // duration takes the other branch even when looping, as fmod by 0 gives NaN.
        if (loop && d > 0) {
            m_time = std::fmod(m_time, d);
            m_frame = -1;
        } else {
            m_time = d;
            m_playing = false;
        }
    }
    Sample(m_time);
}

void FrameAnimation::Read(FieldReader& r) {
    ReadKeys(r, "position", KeyKind::Offset, position);
    ReadKeys(r, "scale", KeyKind::Scale, scale);
    ReadKeys(r, "rotation", KeyKind::Number, rotation);
    ReadKeys(r, "alpha", KeyKind::Number, alpha);
    r.Read("atlas", atlas);
    r.Read("frames", frames);
    if (!frames.empty() && atlas.empty()) r.Fail("frames", "a flipbook names its \"atlas\"");
    r.ReadWithin("duration", duration, 0, 3600);
    r.ReadWithin("fps", fps, 0, 1000);
    r.Read("loop", loop);
    r.Read("playOnEnable", playOnEnable);
    r.Read("unscaledTime", unscaledTime);
    std::string e;
    if (r.Read("ease", e)) {
        if (e == "linear")
            ease = Ease::Linear;
        else if (e == "easeOut")
            ease = Ease::EaseOut;
        else
            r.Fail("ease", "expected linear or easeOut");
    }
}

void FrameAnimation::Describe(PropertyWriter& w) const {
    w.Set("time", m_time);
    w.Set("playing", m_playing);
    // The derived length, so a duration left at 0 still shows how long the animation runs.
    w.Set("duration", Duration());
    if (loop) w.Set("loop", true);
}

}  // namespace eng
