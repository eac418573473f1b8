/*
 * Picks one font path by trying sources in order of preference and returning the first that
 * exists: the environment setting, the game's asset, then the system. The asset step asks
 * AssetSystem, so its answer depends on the asset roots known by then. Fontconfig, when compiled
 * in, is asked before the fixed paths.
 */
#include "engine/host/sdl/FontLocator.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#ifdef SC_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

#include "engine/assets/AssetSystem.h"
#include "engine/base/Log.h"

namespace eng {
namespace {

std::string SystemFont() {
#ifdef SC_HAVE_FONTCONFIG
    if (FcInit()) {
        FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("WenQuanYi Micro Hei"));
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result;
        FcPattern* match = FcFontMatch(nullptr, pattern, &result);
        std::string path;
        FcChar8* file = nullptr;
        FcChar8* family = nullptr;
        if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
            FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch) {
            std::string fam = reinterpret_cast<const char*>(family);
            // Fontconfig returns its nearest match even when the font asked for is missing, so the
            // family name decides; DejaVu Sans, for one, leaves path empty and the fixed paths are
            // tried.
            if (fam.find("WenQuanYi") != std::string::npos || fam.find("Micro Hei") != std::string::npos)
                path = reinterpret_cast<const char*>(file);
        }
        // file and family point into match, so they are copied into strings before it is
        // destroyed.
        if (match) FcPatternDestroy(match);
        FcPatternDestroy(pattern);
        if (!path.empty()) return path;
    }
#endif
    for (const char* p :
         {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", "/usr/share/fonts/wqy-microhei/wqy-microhei.ttc"})
        if (std::filesystem::exists(p)) return p;
    return "";
}

}  // namespace

std::string LocateFont() {
    // An empty SC_FONT counts as unset and gives no warning.
    if (const char* setting = std::getenv("SC_FONT"); setting && *setting) {
        if (std::filesystem::exists(setting)) return setting;
        Log::Warning(std::string("SC_FONT names ") + setting +
                     ", which does not exist; looking for the game's own font");
    }
    if (std::optional<std::string> own = AssetSystem::Instance().Resolve(kGameFont)) return *own;
    std::string system = SystemFont();
    if (!system.empty())
        Log::Warning(std::string("the game's font ") + kGameFont +
                     " is not among its assets (build the game); using " + system);
    return system;
}

}  // namespace eng
