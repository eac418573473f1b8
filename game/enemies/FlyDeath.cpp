/*
 * Swaps a sprite into a pooled picture and starts its motion only when that sprite arrives; a
 * reset stops the motion for the next use.
 */
#include "game/enemies/FlyDeath.h"

#include "engine/scene/FieldReader.h"
#include "engine/scene/Node.h"
#include "engine/ui/Image.h"
#include "game/data/BattleKeys.h"
#include "game/framework/ResMgr.h"

void FlyDeath::Init(const std::string& icon) {
    eng::Ref<FlyDeath> self = this;
    ResMgr::Instance().GetSpriteAsyc(
        icon,
        [self](const ResMgr::SpritePtr& sprite) {
            // The component may be gone before the sprite comes, so the handle is checked first.
            FlyDeath* fly = self.get();
            if (!fly) return;
            if (eng::Node* image = fly->GetNode()->FindChild("Image"))
                if (auto* picture = image->GetComponent<eng::Image>()) picture->SetSprite(sprite.get());
            // Runs even if the "Image" child is not found.
            if (eng::FrameAnimation* anim = fly->anima.get()) anim->SetEnabled(true);
        },
        BattleKeys::Atlas_Card);
}

void FlyDeath::onReset() {
    if (eng::FrameAnimation* anim = anima.get()) anim->SetEnabled(false);
}

void FlyDeath::Read(eng::FieldReader& r) {
    r.ComponentRef("anima", anima);
}
