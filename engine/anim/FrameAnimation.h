#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/scene/Component.h"

namespace eng {

class CanvasGroup;
class Image;
class SpriteAtlas;
struct Sprite;

// A short animation on an effect node (a toast rising and fading, a hit flash, an explosion's
// flipbook) that starts again from the beginning every time it is enabled. Keyframed tracks move
// the node by an offset from where it stood when the animation started, scale and rotate it, and
// fade its whole subtree through a CanvasGroup; a list of sprites plays on the node's Image as a
// flipbook spread over the duration. Between keys values are interpolated linearly or easing out.
// Plays in scaled time; at the end it loops or holds its last frame. When it is disabled the node
// gets back the position, rotation, scale and alpha it had when the animation started.
class FrameAnimation : public Component {
public:
    ENG_COMPONENT(FrameAnimation)

    enum class Ease { Linear, EaseOut };
    struct Key {
        float time = 0;
        Vec2 value;  // position offset (x, y); scale (x, y); rotation and alpha use x
    };

    std::vector<Key> position;
    std::vector<Key> scale;
    std::vector<Key> rotation;
    std::vector<Key> alpha;
    std::string atlas;
    std::vector<std::string> frames;  // sprite names of the flipbook
    float duration = 0;               // 0: the last key's time, or the flipbook at `fps`
    float fps = 12;
    bool loop = false;
    Ease ease = Ease::Linear;
    bool playOnEnable = true;
    bool unscaledTime = false;  // plays in real time, also while the game's time stands still

    // Starts from the beginning.
    void Play();
    // Stops where it is (the pose stays).
    void Stop() { m_playing = false; }
    bool Playing() const { return m_playing; }
    float Time() const { return m_time; }
    float Duration() const;
    // Applies the pose at `t` seconds from the start.
    void Sample(float t);

    void Read(FieldReader& r) override;
    void Describe(PropertyWriter& w) const override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    Vec2 Evaluate(const std::vector<Key>& keys, float t) const;
    void CaptureBase();
    void RestoreBase();

    float m_time = 0;
    bool m_playing = false;
    bool m_hasBase = false;
    Vec3 m_basePos;
    float m_baseRot = 0;
    Vec3 m_baseScale{1, 1, 1};
    float m_baseAlpha = 1;
    int m_frame = -1;
    std::shared_ptr<const SpriteAtlas> m_atlas;
    std::vector<const Sprite*> m_sprites;
    Ref<CanvasGroup> m_group;
    Ref<Image> m_image;
};

}  // namespace eng
