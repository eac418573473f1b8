#pragma once
#include <vector>

#include "engine/base/Math.h"
#include "engine/scene/Component.h"

namespace eng {

// Makes room for text drawn larger than its template's size (Label::TextScale): moves the node by
// `move` and grows its rectangle by `grow` (canvas units) from the text scale kFullScale on, and in
// proportion to the scale between 1 and that; at scale 1 the node stands as the template puts it.
// A row thus grows and its neighbours step aside at a larger text size while the usual layout stays
// as drawn; a label drawn larger still keeps to the room made (see Label::DrawnFontSize). The
// change is added to wherever the node stands, so the game's code may place the node as well (a
// ScreenAnchor, which places its node from the template's place, belongs on another node). A node
// takes the scale when it is shown, and at once while it is shown.
class TextScaleLayout : public Component {
public:
    ENG_COMPONENT(TextScaleLayout)

    static constexpr float kFullScale = 1.25f;

    ~TextScaleLayout() override;

    Vec2 Move() const { return m_move; }
    Vec2 Grow() const { return m_grow; }

    // Moves and sizes the node for the text scale now.
    void Apply();
    // Applies every shown layout: Label::SetTextScale calls it.
    static void ApplyShown();

    void Read(FieldReader& r) override;
    void Describe(PropertyWriter& w) const override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Vec2 m_move{0, 0};
    Vec2 m_grow{0, 0};
    // What the last Apply added to the node's place and size.
    Vec2 m_moved{0, 0};
    Vec2 m_grown{0, 0};

    // The layouts enabled now (a scene freed whole frees its nodes without disabling them).
    static std::vector<TextScaleLayout*>& Shown();
    void Forget();
};

}  // namespace eng
