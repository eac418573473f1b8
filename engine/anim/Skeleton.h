#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/RigData.h"
#include "engine/anim/RigPose.h"
#include "engine/assets/AssetSystem.h"
#include "engine/base/Math.h"
#include "engine/scene/Component.h"

namespace eng {

// Plays a rig's animations on a node: animations are set or queued by name on tracks, the pose
// advances in scaled time times the skeleton's own time scale, and a tint colour multiplies every
// part. The rig is loaded by name from "rigs/<name>.json" and shared between skeletons.
class Skeleton : public Component {
public:
    ENG_COMPONENT(Skeleton)

    // Replaces what the track plays now; its queue is dropped.
    void SetAnimation(int track, std::string_view name, bool loop);
    // Queues an animation after the track's current (and queued) one. A positive delay starts it that
    // many seconds after the previous one started; zero or less, that long before the previous one ends.
    void AddAnimation(int track, std::string_view name, bool loop, float delay);
    const RigAnimation* FindAnimation(std::string_view name) const;
    // The animation playing on the track, "" when none.
    std::string CurrentAnimation(int track = 0) const;
    float TrackTime(int track = 0) const;

    Color color = Color::White();  // tint of every part
    float timeScale = 1;

    bool SetRig(std::string_view rigName);
    const RigData* Rig() const { return m_rig.get(); }
    const std::string& RigName() const { return m_rigName; }
    // The pose of the current frame (shared with every skeleton of the rig showing the same
    // animation frame), and the sprite of each slot (null when missing).
    const RigPose& Pose() const;
    const std::vector<const Sprite*>& SlotSprites() const { return m_sprites; }

    void Read(FieldReader& r) override;
    void Describe(PropertyWriter& w) const override;
    void Awake() override;
    void Update() override;

    // Advances the tracks by `seconds` of animation time (Update does this with the scaled delta).
    void Advance(float seconds);

private:
    struct Entry {
        std::string name;
        const RigAnimation* anim = nullptr;
        bool loop = false;
        float delay = 0;
    };
    struct Track {
        bool playing = false;
        Entry current;
        float time = 0;
        std::vector<Entry> queue;
    };
    Track& TrackAt(int index);
    Entry MakeEntry(std::string_view name, bool loop, float delay) const;
    void RefreshPose();

    std::string m_rigName;
    std::shared_ptr<const RigData> m_rig;
    std::vector<const Sprite*> m_sprites;
    std::vector<Sprite> m_spriteCopies;
    std::vector<Track> m_tracks;
    std::shared_ptr<const RigPose> m_pose;
    std::string m_startAnimation;
    bool m_startLoop = true;
};

template <>
struct AssetTraits<RigData> {
    static constexpr const char* kKind = "rig";
    static std::shared_ptr<RigData> Load(const AssetSystem& assets, std::string_view key, std::string& error);
};

}  // namespace eng
