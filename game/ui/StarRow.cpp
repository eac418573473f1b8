/*
 * Sets each star's sprite from a count, changing an image only when it shows the wrong one.
 */
#include "game/ui/StarRow.h"

#include <string>

#include "engine/scene/Node.h"
#include "engine/ui/Image.h"
#include "game/data/LevelStars.h"
#include "game/ui/MenuKeys.h"

void ShowStarRow(eng::Node* row, int filled) {
    if (!row) return;
    for (int i = 1; i <= LevelStars::kMaxStars; ++i) {
        eng::Node* star = row->FindChild("star" + std::to_string(i));
        eng::Image* image = star ? star->GetComponent<eng::Image>() : nullptr;
        if (!image) continue;
        // With filled = 2, star1 and star2 are filled and star3 is empty; 0 empties them all.
        const std::string& sprite = i <= filled ? MenuKeys::Sprite_Star : MenuKeys::Sprite_StarEmpty;
        if (image->SpriteName() != sprite) image->SetSprite(MenuKeys::Atlas_Ui, sprite);
    }
}
