/*
 * Works out a node's opacity by walking its parents, and reads and describes one group's alpha.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/scene/FieldReader.h"
#include "engine/scene/Node.h"
#include "engine/scene/PropertyWriter.h"

namespace eng {

// Groups of 0.5 and 0.4 on one path give 0.2; a null node gives 1.
float CanvasGroup::EffectiveAlpha(const Node* node) {
    float a = 1;
    for (const Node* n = node; n; n = n->Parent())
        for (CanvasGroup* g : n->GetComponents<CanvasGroup>())
            if (g->Enabled()) a *= g->alpha;
    return a;
}

void CanvasGroup::Read(FieldReader& r) {
    r.ReadWithin("alpha", alpha, 0, 1);
}

void CanvasGroup::Describe(PropertyWriter& w) const {
    w.Set("alpha", alpha);
}

}  // namespace eng
