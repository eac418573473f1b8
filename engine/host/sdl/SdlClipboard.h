#pragma once
#include <string>

#include "engine/input/Clipboard.h"

namespace eng {

// The system clipboard's writer for Clipboard: SDL_SetClipboardText with a window, the page's
// clipboard API (navigator.clipboard.writeText) in a web page, whose answer comes later.
class SdlClipboard {
public:
    SdlClipboard() = delete;

    // Whether the clipboard takes a copy only inside the player's gesture (a page's browser), so
    // that the copy offered to a tap is handed over beforehand.
#ifdef __EMSCRIPTEN__
    static constexpr bool kCopiesInGesture = true;
#else
    static constexpr bool kCopiesInGesture = false;
#endif

    static void Write(const std::string& text, const Clipboard::Done& done);
    // In a page, the copy offered to a tap: `text` and where a finger's release copies it (the
    // page's CSS pixels from the canvas's top left corner; a width of 0 ends the offer). The page
    // copies in its own handler of the release, inside the player's gesture as browsers want, and
    // the Write of the same text that the tap leads to takes that copy's answer. A window's
    // clipboard takes a copy at any time: nothing to do there.
    static void Offer(const std::string& text, int x, int y, int width, int height);
};

}  // namespace eng
