#pragma once
#include "engine/scene/Component.h"

namespace eng {

// An opacity for a whole subtree: every image and label under the node is drawn with its own
// alpha times the alphas of all the groups above it. Frame animations fade effects through it;
// the renderer carries the product down the tree as it draws.
class CanvasGroup : public Component {
public:
    ENG_COMPONENT(CanvasGroup)

    float alpha = 1;

    // The product of the alphas of the enabled groups on the node and its ancestors.
    static float EffectiveAlpha(const Node* node);

    void Read(FieldReader& r) override;
    void Describe(PropertyWriter& w) const override;
};

}  // namespace eng
