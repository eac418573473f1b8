/*
 * Sizes and animates one pooled toast; onReset switches the animation off and ShowMsg switches it
 * on, so a reused toast depends on that order.
 */
#include "game/framework/MsgItem.h"

#include "engine/anim/FrameAnimation.h"
#include "engine/scene/FieldReader.h"

void MsgItem::ShowMsg(const std::string& message) {
    if (msg) msg->SetText(message);
    // Measured after the text is set: a label preferring 100 by 30 gives a background of 350 by
    // 50.
    if (bg && msg) bg->SetSize({msg->PreferredWidth() + 250, msg->PreferredHeight() + 20});
    if (anima) anima->SetEnabled(true);
}

void MsgItem::onReset() {
    if (anima) anima->SetEnabled(false);
}

void MsgItem::Read(eng::FieldReader& r) {
    r.ComponentRef("msg", msg);
    r.ComponentRef("bg", bg);
    r.ComponentRef("anima", anima);
}
