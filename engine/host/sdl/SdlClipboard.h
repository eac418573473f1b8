#pragma once
#include <string>

namespace eng {

// The system clipboard's writer for Clipboard: SDL_SetClipboardText with a window, the page's
// clipboard API (navigator.clipboard.writeText) in a web page.
class SdlClipboard {
public:
    SdlClipboard() = delete;

    static bool Write(const std::string& text);
};

}  // namespace eng
