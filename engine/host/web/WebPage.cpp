#include "engine/host/web/WebPage.h"

#include <emscripten.h>
#include <sqlite3.h>

#include <utility>

#include "engine/base/Log.h"

// The page's side: its visibility, and IndexedDB behind the data folder.
// clang-format off
EM_JS(void, sc_page_watch_visibility, (), {
    var hidden = function() { Module['_sc_page_background'](); };
    document.addEventListener('visibilitychange', function() { if (document.hidden) hidden(); });
    window.addEventListener('pagehide', hidden);
});

EM_JS(void, sc_page_write_through, (), {
    FS.syncfs(false, function(error) { Module['_sc_page_written'](error ? 1 : 0); });
});
// clang-format on

extern "C" {
EMSCRIPTEN_KEEPALIVE void sc_page_background() {
    eng::WebPage::EnteredBackground();
}
EMSCRIPTEN_KEEPALIVE void sc_page_written(int failed) {
    eng::WebPage::Written(failed != 0);
}
}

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
    if (state.changed) WriteThrough();
}

void WebPage::EnteredBackground() {
    if (State().onBackground) State().onBackground();
    WriteThrough();
}

}  // namespace eng
