#pragma once

namespace eng {
class Node;
}

// The battle panel for a player holding the phone in the left hand: the buttons the thumb reaches
// for (X1, 自动, 鼓舞, 必杀 with its sweep, the rage bar beside it) mirrored to the left, the skill
// icons on the left raised above 必杀. Without the setting everything stands where the template
// puts it.
class LeftHandLayout {
public:
    LeftHandLayout() = delete;

    // Lays `panel` (the battle panel's node) out for the hand the player chose.
    static void Apply(eng::Node* panel, bool leftHand);
};
