#pragma once
#include <functional>
#include <string>

namespace eng {

// The system's clipboard. A host that has one gives its writer (SDL_SetClipboardText, the page's
// clipboard API); the last text copied is kept either way, so a run without a clipboard (headless,
// tests) can still say what was copied.
class Clipboard {
public:
    Clipboard() = delete;

    // Copies `text`; false when the host's clipboard refused it.
    static bool SetText(const std::string& text);
    // The last text copied in this run ("" when none).
    static const std::string& LastText();
    // The host's writer (null: none).
    static void SetWriter(std::function<bool(const std::string&)> writer);
};

}  // namespace eng
