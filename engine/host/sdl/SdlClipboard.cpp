#include "engine/host/sdl/SdlClipboard.h"

#include <SDL.h>

#include <map>
#include <utility>

#include "engine/base/Log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// clang-format off
// The clipboard API needs a secure page and the player's gesture, and answers later: the page's
// script is told the copy's number and calls back with it once the browser has taken or refused
// the text. A copy of the same text that the page made in the player's gesture (sc_page_offer_copy)
// within the last second, not yet claimed, is that copy: its answer is the one given. The text is also left on the
// page's body (data-clipboard) so that the page's script can offer it another way. Returns 0 when
// the page has no clipboard API at all.
EM_JS(int, sc_page_copy, (const char* text, int copy), {
    var s = UTF8ToString(text);
    document.body.dataset.clipboard = s;
    var settled = function(ok) {
        document.body.dataset.clipboardCopied = ok ? "1" : "0";
        Module['_sc_page_copy_settled'](copy, ok);
    };
    var made = Module['scGestureCopy'];
    if (made && made.text === s && !made.claimed && performance.now() - made.at < 1000) {
        made.claimed = true;
        if (made.answer === null) made.waiting.push(settled); else settled(made.answer);
        return 1;
    }
    if (!navigator.clipboard || typeof navigator.clipboard.writeText != "function") return 0;
    try {
        navigator.clipboard.writeText(s).then(
            function() { settled(1); }, function() { settled(0); });
    } catch (e) {
        return 0;
    }
    return 1;
});

// The offer of a copy to the player's tap. The canvas's listeners (put on once) copy the offered text
// in the handler of a finger's or the mouse's release when both the press and the release fell in
// the offered area: a touch's release is the gesture itself, a mouse's comes within the activation
// of its press. The copy is kept in Module.scGestureCopy (its text, whether it was claimed, the
// browser's answer once in) until the game's own copy claims it; Module.scCopyOffer holds the offer.
EM_JS(void, sc_page_offer_copy, (const char* text, int x, int y, int width, int height), {
    Module['scCopyOffer'] = width > 0 ? {text: UTF8ToString(text), x: x, y: y, width: width, height: height}
                                      : null;
    var canvas = Module['canvas'];
    if (Module['scCopyWatched'] || !canvas) return;
    Module['scCopyWatched'] = true;
    var pressedIn = false;
    var inside = function(e) {
        var offer = Module['scCopyOffer'];
        var at = e.changedTouches ? e.changedTouches[0] : e;
        if (!offer || !at) return false;
        var box = canvas.getBoundingClientRect();
        var px = at.clientX - box.left, py = at.clientY - box.top;
        return px >= offer.x && px < offer.x + offer.width && py >= offer.y && py < offer.y + offer.height;
    };
    var press = function(e) { pressedIn = inside(e); };
    var release = function(e) {
        if (!pressedIn || !inside(e)) return;
        pressedIn = false;
        var made = {text: Module['scCopyOffer'].text, at: performance.now(), claimed: false, answer: null,
                    waiting: []};
        Module['scGestureCopy'] = made;
        var answer = function(ok) {
            made.answer = ok;
            made.waiting.splice(0).forEach(function(settled) { settled(ok); });
        };
        try {
            navigator.clipboard.writeText(made.text).then(function() { answer(1); }, function() { answer(0); });
        } catch (error) {
            answer(0);
        }
    };
    var pointers = typeof window.PointerEvent == "function";
    (pointers ? ['pointerdown'] : ['touchstart', 'mousedown']).forEach(function(name) {
        canvas.addEventListener(name, press, true);
    });
    (pointers ? ['pointerup'] : ['touchend', 'mouseup']).forEach(function(name) {
        canvas.addEventListener(name, release, true);
    });
});
// clang-format on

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

void SdlClipboard::Offer([[maybe_unused]] const std::string& text, [[maybe_unused]] int x,
                         [[maybe_unused]] int y, [[maybe_unused]] int width, [[maybe_unused]] int height) {
#ifdef __EMSCRIPTEN__
    sc_page_offer_copy(text.c_str(), x, y, width, height);
#endif
}

}  // namespace eng
