#include "engine/input/Clipboard.h"

#include <algorithm>

#include "engine/input/Camera.h"
#include "engine/input/PointerInput.h"
#include "engine/scene/Node.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"

namespace eng {

namespace {
Clipboard::Writer& CurrentWriter() {
    static Clipboard::Writer writer;
    return writer;
}
std::string& Last() {
    static std::string last;
    return last;
}
struct Offered {
    std::string text;
    NodeRef area;
};
Offered& CurrentOffer() {
    static Offered offer;
    return offer;
}

CanvasBox BoxOf(Scene& scene, const RectTransform& rect) {
    CanvasBox box{1e30f, 1e30f, -1e30f, -1e30f};
    for (Vec3 corner : rect.WorldCorners()) {
        Vec2 p = Camera::WorldToCanvasIn(scene, corner);
        box = {std::min(box.minX, p.x), std::min(box.minY, p.y), std::max(box.maxX, p.x),
               std::max(box.maxY, p.y)};
    }
    return box;
}
}  // namespace

void Clipboard::SetText(const std::string& text, Done done) {
    Last() = text;
    if (!done) done = [](bool) {};
    if (CurrentWriter())
        CurrentWriter()(text, std::move(done));
    else
        done(true);
}

const std::string& Clipboard::LastText() {
    return Last();
}

void Clipboard::SetWriter(Writer writer) {
    CurrentWriter() = std::move(writer);
}

void Clipboard::Offer(const std::string& text, Node* area) {
    CurrentOffer() = {text, NodeRef(area)};
}

void Clipboard::Withdraw(const Node* area) {
    Offered& offer = CurrentOffer();
    if (!area || offer.area.get() == area) offer = {};
}

const std::string& Clipboard::OfferedText() {
    return CurrentOffer().text;
}

std::optional<CanvasBox> Clipboard::OfferedBox(Scene& scene) {
    Node* area = CurrentOffer().area.get();
    RectTransform* rect = area ? area->GetComponent<RectTransform>() : nullptr;
    if (!rect || !area->ActiveInHierarchy() || area->DestroyRequested()) return std::nullopt;
    CanvasBox box = BoxOf(scene, *rect);
    for (Node* n = area->Parent(); n; n = n->Parent())
        if (ScrollView* scroll = n->GetComponent<ScrollView>(); scroll && scroll->Enabled())
            if (RectTransform* viewport = scroll->Viewport()) {
                CanvasBox shown = BoxOf(scene, *viewport);
                box = {std::max(box.minX, shown.minX), std::max(box.minY, shown.minY),
                       std::min(box.maxX, shown.maxX), std::min(box.maxY, shown.maxY)};
            }
    if (box.Width() <= 0 || box.Height() <= 0) return std::nullopt;
    Node* hit = PointerInput(scene).RaycastAt({(box.minX + box.maxX) / 2, (box.minY + box.maxY) / 2});
    for (Node* n = hit; n; n = n->Parent())
        if (n == area) return box;
    return std::nullopt;
}

}  // namespace eng
