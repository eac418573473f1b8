#pragma once
#include <functional>
#include <string>

#include "engine/base/Object.h"

namespace eng {

// The system's clipboard. A host that has one gives its writer (SDL_SetClipboardText, the page's
// clipboard API); the last text copied is kept either way, so a run without a clipboard (headless,
// tests) can still say what was copied.
//
// A browser may refuse a copy made outside the player's own gesture, and the game handles a tap in
// the frame after it. So a button that copies offers its text and itself beforehand: the host hands
// both to the page, whose own handler of the finger's release copies the text at once when the tap
// lands on the button, and the SetText that the tap then leads to takes that copy's answer.
class Clipboard {
public:
    // Told once whether the host's clipboard took the text: at once in a window, when the
    // browser has answered in a page (it may refuse a copy made outside the player's gesture).
    using Done = std::function<void(bool copied)>;
    using Writer = std::function<void(const std::string& text, Done done)>;

    Clipboard() = delete;

    // Copies `text` and tells `done` whether the host's clipboard took it (with no host
    // clipboard, it did).
    static void SetText(const std::string& text, Done done);
    // The last text copied in this run ("" when none).
    static const std::string& LastText();
    // The host's writer (null: none).
    static void SetWriter(Writer writer);

    // A tap on `area` (a node with a RectTransform) copies `text`; one offer at a time, a new one
    // replacing the last. Withdraw ends the offer of `area` (null: whichever there is).
    static void Offer(const std::string& text, Node* area);
    static void Withdraw(const Node* area = nullptr);
    // The text offered ("" when none).
    static const std::string& OfferedText();
    // The node offered (null when none, or gone); TapArea says where a tap reaches it now.
    static Node* OfferedArea();
};

}  // namespace eng
