/*
 * Mirrors the screen anchors of a fixed list of named child nodes for the left hand or back again,
 * then shifts the icon column; a node or anchor not found is skipped.
 */
#include "game/ui/LeftHandLayout.h"

#include <string>

#include "engine/scene/Node.h"
#include "engine/ui/ScreenAnchor.h"

namespace {

const std::string kMirrored[] = {"jiasuBtn", "autoBtn", "guBtn", "skillBtn", "sweepEffect", "rageBar"};
const std::string kIconRoot = "iconRoot";
// The skill icons' column stands over 必杀 once it has come to their side.
constexpr eng::Vec2 kIconsOverSkillButton{0, 160};

eng::ScreenAnchor* AnchorOf(eng::Node* panel, const std::string& name) {
    eng::Node* node = panel->FindChild(name);
    return node ? node->GetComponent<eng::ScreenAnchor>() : nullptr;
}

}  // namespace

void LeftHandLayout::Apply(eng::Node* panel, bool leftHand) {
    if (!panel) return;
    for (const std::string& name : kMirrored)
        if (eng::ScreenAnchor* anchor = AnchorOf(panel, name)) anchor->SetMirrored(leftHand);
    // The offset is set for both hands, since a panel laid out for the left one before must drop
    // its 160 units again.
    if (eng::ScreenAnchor* icons = AnchorOf(panel, kIconRoot))
        icons->SetOffset(leftHand ? kIconsOverSkillButton : eng::Vec2{0, 0});
}
