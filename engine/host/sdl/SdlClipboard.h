#pragma once
#include <string>

#include "engine/input/Clipboard.h"

namespace eng {

// The system clipboard's writer for Clipboard: SDL_SetClipboardText with a window, the page's
// clipboard API (navigator.clipboard.writeText) in a web page, whose answer comes later.
class SdlClipboard {
public:
    SdlClipboard() = delete;

    static void Write(const std::string& text, const Clipboard::Done& done);
};

}  // namespace eng
