#include "engine/host/web/WebPage.h"

#include <emscripten.h>
#include <sqlite3.h>

#include <SDL.h>

#include <cstring>
#include <string_view>
#include <utility>

#include "engine/base/Log.h"
#include "engine/ui/Utf8.h"

// The page's side: its visibility, and IndexedDB behind the data folder.
// clang-format off
EM_JS(void, sc_page_watch_visibility, (), {
    var hidden = function() { Module['_sc_page_background'](); };
    document.addEventListener('visibilitychange', function() { if (document.hidden) hidden(); });
    window.addEventListener('pagehide', hidden);
});

// While a write through is under way (or another is to follow it) the page's body carries
// data-saving="1", so that a test can wait until the progress is in the browser's storage.
EM_JS(void, sc_page_write_through, (), {
    document.body.dataset.saving = '1';
    FS.syncfs(false, function(error) { Module['_sc_page_written'](error ? 1 : 0); });
});

EM_JS(void, sc_page_all_written, (), { delete document.body.dataset.saving; });

// One link at the page's bottom corner, made once and pointed at the latest file offered.
EM_JS(void, sc_page_offer_download, (const char* path, const char* name, const char* label), {
    var file = UTF8ToString(path);
    var bytes;
    try { bytes = FS.readFile(file); } catch (e) { console.error('守城: cannot offer ' + file + ': ' + e); return; }
    var link = document.getElementById('download');
    if (!link) {
        link = document.createElement('a');
        link.id = 'download';
        link.style.cssText = 'position:fixed;right:8px;bottom:8px;z-index:10;padding:6px 10px;' +
            'background:rgba(43,35,32,0.85);color:#f3e6c8;font:14px sans-serif;border-radius:6px;text-decoration:none';
        document.body.appendChild(link);
    }
    if (link.href) URL.revokeObjectURL(link.href);
    link.href = URL.createObjectURL(new Blob([bytes], {type: 'application/x-ndjson'}));
    link.download = UTF8ToString(name);
    link.textContent = UTF8ToString(label);
    document.body.dataset.download = file;
});

// The screen's safe area (a notch, rounded corners, the home indicator) as the page's CSS gives it:
// a hidden element padded by env(safe-area-inset-*), measured again whenever the page is resized
// or turned. Side 0 top, 1 right, 2 bottom, 3 left, in CSS pixels.
EM_JS(double, sc_page_safe_area, (int side), {
    if (!Module['scSafeArea']) {
        var probe = document.createElement('div');
        probe.id = 'sc-safe-area';
        probe.style.cssText = 'position:fixed;left:0;top:0;width:0;height:0;visibility:hidden;' +
                              'pointer-events:none;padding:env(safe-area-inset-top, 0px) ' +
                              'env(safe-area-inset-right, 0px) env(safe-area-inset-bottom, 0px) ' +
                              'env(safe-area-inset-left, 0px)';
        document.body.appendChild(probe);
        var measure = function() {
            var style = getComputedStyle(probe);
            Module['scSafeArea'] = [style.paddingTop, style.paddingRight, style.paddingBottom,
                                    style.paddingLeft].map(function(v) { return parseFloat(v) || 0; });
        };
        measure();
        window.addEventListener('resize', measure);
        window.addEventListener('orientationchange', measure);
    }
    return Module['scSafeArea'][side];
});

// The hidden field the phone's keyboard types into. Its text goes to the game and the field is
// emptied again; keys (Backspace, Enter) reach SDL's own key handling as they bubble up, and key
// presses are kept from SDL, which would otherwise send their text a second time.
EM_JS(void, sc_page_show_keyboard, (int x, int y, int width, int height, char* buffer, int size), {
    var field = document.getElementById('sc-keyboard');
    if (!field) {
        field = document.createElement('input');
        field.id = 'sc-keyboard';
        field.type = 'text';
        field.autocomplete = 'off';
        field.setAttribute('autocapitalize', 'off');
        field.setAttribute('autocorrect', 'off');
        field.spellcheck = false;
        // 16px keeps phones from zooming in on the field.
        field.style.cssText = 'position:fixed;opacity:0;border:0;padding:0;font-size:16px;' +
                              'pointer-events:none;background:transparent;color:transparent';
        field.addEventListener('keypress', function(e) { e.stopPropagation(); });
        var send = function() {
            if (field.value) {
                stringToUTF8(field.value, buffer, size);
                field.value = "";
                Module['_sc_page_text']();
            }
        };
        field.addEventListener('input', function(e) { if (!e.isComposing) send(); });
        field.addEventListener('compositionend', send);
        document.body.appendChild(field);
    }
    field.style.left = x + 'px';
    field.style.top = y + 'px';
    field.style.width = Math.max(width, 1) + 'px';
    field.style.height = Math.max(height, 1) + 'px';
    field.value = "";
    field.focus({preventScroll: true});
});

EM_JS(void, sc_page_hide_keyboard, (), {
    var field = document.getElementById('sc-keyboard');
    if (field) field.blur();
});
// clang-format on

namespace eng {
namespace {

struct PageState {
    std::function<void()> onBackground;
    bool changed = false;  // committed since the last write through began
    bool writing = false;  // a write through is under way
    bool failureReported = false;
};

PageState& State() {
    static PageState state;
    return state;
}

char g_typed[256];  // the keyboard field's text, written by the page's script

// SDL text events hold a few bytes each: the text goes in pieces cut between characters.
void SendText(std::string_view text) {
    constexpr size_t kRoom = sizeof(SDL_TextInputEvent::text) - 1;
    for (size_t start = 0; start < text.size();) {
        size_t end = start;
        while (end < text.size()) {
            size_t next = end;
            utf8::Next(text, next);
            if (next - start > kRoom) break;
            end = next;
        }
        SDL_Event event{};
        event.text.type = SDL_TEXTINPUT;
        event.text.timestamp = SDL_GetTicks();
        std::memcpy(event.text.text, text.data() + start, end - start);
        SDL_PushEvent(&event);
        start = end;
    }
}

int Committed(void*) {
    State().changed = true;
    return 0;  // the commit goes ahead
}

// Every database connection opened from now on reports its commits.
int WatchConnection(sqlite3* db, char**, const sqlite3_api_routines*) {
    sqlite3_commit_hook(db, &Committed, nullptr);
    return SQLITE_OK;
}

}  // namespace

void WebPage::Start() {
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(&WatchConnection));
}

void WebPage::WatchBackground(std::function<void()> onBackground) {
    bool first = !State().onBackground;
    State().onBackground = std::move(onBackground);
    if (first) sc_page_watch_visibility();
}

void WebPage::AfterFrame() {
    if (State().changed) WriteThrough();
}

void WebPage::WriteThrough() {
    PageState& state = State();
    if (state.writing) {
        state.changed = true;  // once more when this one ends
        return;
    }
    state.changed = false;
    state.writing = true;
    sc_page_write_through();
}

void WebPage::Written(bool failed) {
    PageState& state = State();
    state.writing = false;
    if (failed && !state.failureReported) {
        state.failureReported = true;
        Log::Error("cannot keep the progress in this browser's storage (IndexedDB)");
    }
    if (state.changed)
        WriteThrough();
    else
        sc_page_all_written();
}

void WebPage::ShowKeyboard(int x, int y, int width, int height) {
    sc_page_show_keyboard(x, y, width, height, g_typed, static_cast<int>(sizeof g_typed));
}

void WebPage::OfferDownload(const std::string& path, const std::string& name, const std::string& label) {
    sc_page_offer_download(path.c_str(), name.c_str(), label.c_str());
}

void WebPage::HideKeyboard() {
    sc_page_hide_keyboard();
}

void WebPage::EnteredBackground() {
    if (State().onBackground) State().onBackground();
    WriteThrough();
}

ScreenInsets WebPage::SafeArea() {
    return {static_cast<float>(sc_page_safe_area(0)), static_cast<float>(sc_page_safe_area(1)),
            static_cast<float>(sc_page_safe_area(2)), static_cast<float>(sc_page_safe_area(3))};
}

}  // namespace eng

// Called back by the page's script.
extern "C" {
EMSCRIPTEN_KEEPALIVE void sc_page_background() {
    eng::WebPage::EnteredBackground();
}
EMSCRIPTEN_KEEPALIVE void sc_page_written(int failed) {
    eng::WebPage::Written(failed != 0);
}
EMSCRIPTEN_KEEPALIVE void sc_page_text() {
    eng::SendText(eng::g_typed);
}
}
