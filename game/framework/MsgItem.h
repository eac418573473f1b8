#pragma once
#include <string>

#include "engine/scene/Component.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "game/framework/IResetable.h"

namespace eng {
class FrameAnimation;
}

// One toast on the pooled template "MsgText": its label, the background sized from the text, and the
// appearance animation that plays from its start each time a message is shown.
class MsgItem : public eng::Component, public IResetable {
public:
    ENG_COMPONENT(MsgItem)

    eng::Ref<eng::Label> msg;
    eng::Ref<eng::RectTransform> bg;
    eng::Ref<eng::FrameAnimation> anima;

    // Shows `message`, widens the background to the text's preferred size plus (250, 20) and
    // starts the animation afresh.
    void ShowMsg(const std::string& message);
    // Called when the pool hands the node out again: the animation is switched off so that the
    // next ShowMsg starts it from the beginning.
    void onReset() override;

    void Read(eng::FieldReader& r) override;
};
