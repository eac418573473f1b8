#include "engine/host/sdl/SdlClipboard.h"

#include <SDL.h>

#include "engine/base/Log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// The clipboard API needs a secure page and the player's gesture; the text is also left on the
// page's body (data-clipboard) so that the page's script can offer it another way.
EM_JS(int, sc_page_copy, (const char* text), {
    var s = UTF8ToString(text);
    document.body.dataset.clipboard = s;
    if (!navigator.clipboard || typeof navigator.clipboard.writeText != "function") return 0;
    navigator.clipboard.writeText(s).catch(function(){});
    return 1;
});
#endif

namespace eng {

bool SdlClipboard::Write(const std::string& text) {
#ifdef __EMSCRIPTEN__
    return sc_page_copy(text.c_str()) != 0;
#else
    if (SDL_SetClipboardText(text.c_str()) == 0) return true;
    Log::Warning(std::string("cannot copy to the clipboard: ") + SDL_GetError());
    return false;
#endif
}

}  // namespace eng
