#include "engine/host/sdl/SdlClipboard.h"

#include <SDL.h>

#include <map>
#include <utility>

#include "engine/base/Log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// The clipboard API needs a secure page and the player's gesture, and answers later: the page's
// script is told the copy's number and calls back with it once the browser has taken or refused
// the text. The text is also left on the page's body (data-clipboard) so that the page's script
// can offer it another way. Returns 0 when the page has no clipboard API at all.
EM_JS(int, sc_page_copy, (const char* text, int copy), {
    var s = UTF8ToString(text);
    document.body.dataset.clipboard = s;
    if (!navigator.clipboard || typeof navigator.clipboard.writeText != "function") return 0;
    var settled = function(ok) {
        document.body.dataset.clipboardCopied = ok ? "1" : "0";
        Module['_sc_page_copy_settled'](copy, ok);
    };
    try {
        navigator.clipboard.writeText(s).then(
            function() { settled(1); }, function() { settled(0); });
    } catch (e) {
        return 0;
    }
    return 1;
});

namespace {
// The copies the browser has not answered yet, by number.
std::map<int, eng::Clipboard::Done>& Pending() {
    static std::map<int, eng::Clipboard::Done> pending;
    return pending;
}
}  // namespace

extern "C" {
EMSCRIPTEN_KEEPALIVE void sc_page_copy_settled(int copy, int ok) {
    auto found = Pending().find(copy);
    if (found == Pending().end()) return;
    eng::Clipboard::Done done = std::move(found->second);
    Pending().erase(found);
    if (!ok) eng::Log::Warning("the browser refused to copy to the clipboard");
    done(ok != 0);
}
}
#endif

namespace eng {

void SdlClipboard::Write(const std::string& text, const Clipboard::Done& done) {
#ifdef __EMSCRIPTEN__
    static int next = 0;
    int copy = ++next;
    Pending()[copy] = done;
    if (sc_page_copy(text.c_str(), copy) == 0) sc_page_copy_settled(copy, 0);
#else
    if (SDL_SetClipboardText(text.c_str()) == 0) {
        done(true);
        return;
    }
    Log::Warning(std::string("cannot copy to the clipboard: ") + SDL_GetError());
    done(false);
#endif
}

}  // namespace eng
