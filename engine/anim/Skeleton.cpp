/*
 * Turns named animations into the pose a node shows, keeping one clock and one queue per track.
 * Read only stores names, and Awake then loads the rig and starts the first animation. From there
 * Update feeds scaled time to Advance, which moves the clocks and hands over to queued entries.
 * SetRig, SetAnimation, Advance and the first AddAnimation on a track end in RefreshPose, which
 * takes a shared pose from RigPoseCache. Entries keep their names beside their animation pointers,
 * so they can be made before the rig is there and looked up once it is.
 */
#include "engine/anim/Skeleton.h"

#include <cmath>
#include <map>

#include "engine/anim/RigPoseCache.h"
#include "engine/base/Log.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/PropertyWriter.h"
#include "engine/time/Time.h"
#include "engine/ui/AtlasCache.h"

namespace eng {
namespace {

// Rigs and part atlases are loaded once and shared by every skeleton.
std::shared_ptr<const RigData> CachedRig(const std::string& name) {
    static std::map<std::string, std::shared_ptr<const RigData>> cache;
    auto it = cache.find(name);
    if (it != cache.end()) return it->second;
    std::shared_ptr<const RigData> rig = AssetSystem::Instance().LoadNow<RigData>(name);
    // A failed load is kept as well, as null, so a missing rig is tried and reported once and not
    // again for each skeleton.
    cache[name] = rig;
    return rig;
}

const Sprite* CachedSprite(const std::string& ref) {
    // The first slash splits atlas from sprite: "troops/arm" looks for "arm" in the atlas
    // "troops". Without a slash there is no atlas to search.
    size_t slash = ref.find('/');
    if (slash == std::string::npos) return nullptr;
    return AtlasCache::Find(std::string_view(ref).substr(0, slash), std::string_view(ref).substr(slash + 1));
}

}  // namespace

std::shared_ptr<RigData> AssetTraits<RigData>::Load(const AssetSystem& assets, std::string_view key,
                                                    std::string& error) {
    std::string relative = "rigs/" + std::string(key) + ".json";
    auto path = assets.Resolve(relative);
    if (!path) {
        error = "no file " + relative;
        return nullptr;
    }
    std::optional<RigData> rig = RigData::Load(*path, error);
    if (!rig) return nullptr;
    return std::make_shared<RigData>(std::move(*rig));
}

bool Skeleton::SetRig(std::string_view rigName) {
    if (rigName.data() != m_rigName.data()) m_rigName = rigName;  // Awake passes the name it holds
    m_rig = CachedRig(m_rigName);
    m_sprites.clear();
    if (!m_rig) {
        m_spriteCopies.clear();
        return false;
    }
    // The skeleton keeps its own copies, so a cache dropped later never leaves it pointing nowhere.
    // They are written over the copies it already holds, in their room.
    m_spriteCopies.resize(m_rig->slots.size());
    // m_sprites takes addresses inside m_spriteCopies, so the copies must have their full size
    // before this loop; growing them later could move them and leave the pointers dangling.
    for (size_t i = 0; i < m_rig->slots.size(); ++i) {
        const RigSlot& slot = m_rig->slots[i];
        const Sprite* s = CachedSprite(slot.sprite);
        if (!s) Log::Error("rig \"" + m_rigName + "\": missing sprite " + slot.sprite);
        if (s)
            m_spriteCopies[i] = *s;
        else
            m_spriteCopies[i] = Sprite{};
        // A missing sprite still takes a place, as null, so that index i means the same slot in
        // both lists.
        m_sprites.push_back(s ? &m_spriteCopies[i] : nullptr);
    }
    // Entries made before the rig arrived get their animation now.
    for (Track& t : m_tracks) {
        t.current.anim = FindAnimation(t.current.name);
        for (Entry& e : t.queue)
            e.anim = FindAnimation(e.name);
    }
    RefreshPose();
    return true;
}

const RigAnimation* Skeleton::FindAnimation(std::string_view name) const {
    return m_rig ? m_rig->FindAnimation(name) : nullptr;
}

Skeleton::Track& Skeleton::TrackAt(int index) {
    if (index < 0) index = 0;
    // Asking for track 2 when there are none makes tracks 0, 1 and 2, the first two idle. Growing
    // may move the tracks, so a Track reference taken earlier must not be used afterwards.
    if (static_cast<size_t>(index) >= m_tracks.size()) m_tracks.resize(static_cast<size_t>(index) + 1);
    return m_tracks[static_cast<size_t>(index)];
}

Skeleton::Entry Skeleton::MakeEntry(std::string_view name, bool loop, float delay) const {
    Entry e;
    e.name = std::string(name);
    e.anim = FindAnimation(name);
    e.loop = loop;
    e.delay = delay;
    // Without a rig there is nothing to check the name against, so no warning is given; SetRig
    // looks it up later.
    if (m_rig && !e.anim) Log::Warning("rig \"" + m_rigName + "\" has no animation \"" + e.name + "\"");
    return e;
}

void Skeleton::SetAnimation(int track, std::string_view name, bool loop) {
    Track& t = TrackAt(track);
    t.current = MakeEntry(name, loop, 0);
    t.time = 0;
    t.playing = true;
    t.queue.clear();
    RefreshPose();
}

void Skeleton::AddAnimation(int track, std::string_view name, bool loop, float delay) {
    Track& t = TrackAt(track);
    // An idle track has nothing to wait for: the entry starts at once, whatever its delay. Since
    // playing is never set back to false, this happens only for a track's first animation.
    if (!t.playing) {
        t.current = MakeEntry(name, loop, delay);
        t.time = 0;
        t.playing = true;
        RefreshPose();
        return;
    }
    t.queue.push_back(MakeEntry(name, loop, delay));
}

std::string Skeleton::CurrentAnimation(int track) const {
    if (track < 0 || static_cast<size_t>(track) >= m_tracks.size() ||
        !m_tracks[static_cast<size_t>(track)].playing)
        return "";
    return m_tracks[static_cast<size_t>(track)].current.name;
}

// Seconds since the current entry started. They are not wrapped for a loop, so they can exceed the
// animation's duration.
float Skeleton::TrackTime(int track) const {
    if (track < 0 || static_cast<size_t>(track) >= m_tracks.size()) return 0;
    return m_tracks[static_cast<size_t>(track)].time;
}

void Skeleton::Advance(float seconds) {
    for (Track& t : m_tracks) {
        if (!t.playing) continue;
        t.time += seconds;
        // Hand over to queued entries whose start has come.
        while (!t.queue.empty()) {
            // An entry whose animation is unknown counts as zero seconds long, so it doesn't block
            // the queue.
            float duration = t.current.anim ? t.current.anim->duration : 0;
            const Entry& next = t.queue.front();
            // After a 2 second animation, a delay of 0.5 starts the next at 0.5, a delay of 0 at
            // 2, and -0.5 at 1.5. A looping entry gives way by the same sum, so it isn't repeated
            // while something with no positive delay waits.
            float start = next.delay > 0 ? next.delay : duration + next.delay;
            if (t.time < start) break;
            float carry = t.time - start;
            // `next` refers into the queue, so it is copied before the erase. The time past the
            // start carries over: at 2.1 with a start of 2, the new entry begins at 0.1, and a
            // long step can pass several entries.
            t.current = next;
            t.queue.erase(t.queue.begin());
            t.time = carry;
        }
    }
    RefreshPose();
}

void Skeleton::RefreshPose() {
    if (!m_rig) return;
    // The playing track with the lowest index alone decides the pose; tracks are not blended.
    const Track* shown = nullptr;
    for (const Track& t : m_tracks)
        if (t.playing) {
            shown = &t;
            break;
        }
    if (!shown || !shown->current.anim) {
        m_pose = RigPoseCache::Get(m_rig, nullptr, 0);
        return;
    }
    const RigAnimation* anim = shown->current.anim;
    float time = shown->time;
    // At 2.5 seconds into a 2 second animation a loop shows 0.5 and a single play holds at 2. The
    // test also keeps fmod from dividing by zero.
    if (anim->duration > 0) {
        if (shown->current.loop)
            time = std::fmod(time, anim->duration);
        else if (time > anim->duration)
            time = anim->duration;
    }
    m_pose = RigPoseCache::Get(m_rig, anim, time);
}

// Before the first pose is made this gives an empty one, with no bones or slots. The reference
// should not be kept across a RefreshPose, which may let go of the pose behind it.
const RigPose& Skeleton::Pose() const {
    static const RigPose kNone;
    return m_pose ? *m_pose : kNone;
}

void Skeleton::Awake() {
    // A rig or an animation already set from code stays; the stored names only fill what is still
    // empty.
    if (!m_rigName.empty() && !m_rig) SetRig(m_rigName);
    if (!m_startAnimation.empty() && CurrentAnimation(0).empty())
        SetAnimation(0, m_startAnimation, m_startLoop);
}

void Skeleton::Update() {
    Advance(Time::dt * timeScale);
}

void Skeleton::Read(FieldReader& r) {
    r.Read("rig", m_rigName);
    r.Read("animation", m_startAnimation);
    r.Read("loop", m_startLoop);
    r.Read("color", color);
    r.ReadWithin("timeScale", timeScale, 0, 100);
}

void Skeleton::Describe(PropertyWriter& w) const {
    w.Set("rig", m_rigName);
    w.Set("animation", CurrentAnimation(0));
    w.Set("time", TrackTime(0));
    w.Set("tint", color);
    w.Set("timeScale", timeScale);
}

}  // namespace eng
