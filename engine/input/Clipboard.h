#pragma once
#include <functional>
#include <string>

namespace eng {

// The system's clipboard. A host that has one gives its writer (SDL_SetClipboardText, the page's
// clipboard API); the last text copied is kept either way, so a run without a clipboard (headless,
// tests) can still say what was copied.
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
};

}  // namespace eng
