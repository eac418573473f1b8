// 守城: the game executable. Plays in a window, offscreen for screenshots, or driven by automation.
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/AppOptions.h"
#include "app/GameSession.h"

#ifdef __EMSCRIPTEN__
#include "engine/host/web/WebPage.h"
#endif

int main(int argc, char** argv) {
    std::string error;
    std::optional<AppOptions> options = AppOptions::Parse(argc, argv, error);
    if (!options) {
        if (!error.empty()) std::fprintf(stderr, "shoucheng: %s\n\n", error.c_str());
        std::fputs(AppOptions::Usage(), error.empty() ? stdout : stderr);
        return error.empty() ? 0 : 2;
    }
#ifdef __EMSCRIPTEN__
    eng::WebPage::Start();
#endif
    GameSession session(*options);
    return session.Run();
}
