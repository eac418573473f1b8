// The game draws its texts with its own font, which the build cuts down to the characters the game
// can show: the font is found among the game's assets, and it has every character of the code's text
// tables and of every string in the shipped content. (The end-to-end tests walk the screens for the
// texts the game puts together while it runs.)
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "BuildPaths.h"
#include "engine/assets/AssetSystem.h"
#include "engine/host/sdl/FontLocator.h"
#include "engine/host/sdl/SdlFonts.h"
#include "engine/ui/Utf8.h"
#include "game/data/Define.h"
#include "game/framework/ADMgr.h"
#include "game/skills/SkillKeys.h"
#include "game/ui/BattleScreenKeys.h"

namespace fs = std::filesystem;

namespace {

// Unsets SC_FONT for the life of the object, so the font is found as a player's game finds it.
class NoFontSetting {
public:
    NoFontSetting() {
        if (const char* v = std::getenv("SC_FONT")) m_saved = v;
        unsetenv("SC_FONT");
    }
    ~NoFontSetting() {
        if (m_saved) setenv("SC_FONT", m_saved->c_str(), 1);
    }

private:
    std::optional<std::string> m_saved;
};

void StringsOf(const nlohmann::json& value, std::vector<std::string>& out) {
    if (value.is_string()) {
        out.push_back(value.get<std::string>());
    } else if (value.is_array()) {
        for (const auto& item : value)
            StringsOf(item, out);
    } else if (value.is_object()) {
        for (const auto& [key, item] : value.items()) {
            out.push_back(key);
            StringsOf(item, out);
        }
    }
}

// Every string of every JSON file of the shipped content, each with the file it came from.
std::multimap<std::string, std::string> ContentTexts() {
    std::multimap<std::string, std::string> texts;
    for (const char* folder : {"templates", "scenes", "config"}) {
        for (const auto& entry : fs::directory_iterator(fs::path(SC_SOURCE_ASSETS) / folder)) {
            if (entry.path().extension() != ".json") continue;
            std::ifstream in(entry.path());
            std::vector<std::string> strings;
            StringsOf(nlohmann::json::parse(in), strings);
            for (std::string& s : strings)
                texts.emplace(std::move(s), entry.path().filename().string());
        }
    }
    return texts;
}

// The code's text tables and the fixed messages panels and toasts show.
std::multimap<std::string, std::string> TableTexts() {
    std::multimap<std::string, std::string> texts;
    for (const auto& e : Define::NameMap)
        texts.emplace(e.value, "Define::NameMap");
    for (const auto& e : Define::PropertiesMap)
        texts.emplace(e.value, "Define::PropertiesMap");
    for (const std::string& tip : Define::tips)
        texts.emplace(tip, "Define::tips");
    for (const auto& e : Define::WeatherInfoMap)
        texts.emplace(e.value.des, "Define::WeatherInfoMap");
    for (const std::string* msg : {&Define::Msg_GiftNotFound, &Define::Msg_CoinAdded,
                                   &Define::Msg_GemstoneAdded, &Define::Msg_DataDamaged})
        texts.emplace(*msg, "Define");
    for (const std::string* card : {&SkillKeys::Card_Unlock, &SkillKeys::Card_Att, &SkillKeys::Card_Range,
                                    &SkillKeys::Card_CoolDown, &SkillKeys::Card_MaxPeople})
        texts.emplace(*card, "SkillKeys");
    for (const std::string* msg :
         {&BattleScreenKeys::Msg_AutoMode, &BattleScreenKeys::Msg_ManualMode, &BattleScreenKeys::Msg_NoRage,
          &BattleScreenKeys::Msg_NoReward, &BattleScreenKeys::Msg_NoGemstone, &BattleScreenKeys::Msg_Rallied})
        texts.emplace(*msg, "BattleScreenKeys");
    texts.emplace(ADMgr::kNotLoadedMsg, "ADMgr");
    return texts;
}

// The characters of the texts that the font would draw as boxes, each with a text that has it.
std::map<std::string, std::string> Missing(eng::SdlFonts& font,
                                           const std::multimap<std::string, std::string>& texts) {
    std::map<std::string, std::string> missing;
    for (const auto& [text, from] : texts) {
        for (size_t i = 0; i < text.size();) {
            size_t at = i;
            char32_t c = eng::utf8::Next(text, i);
            if (c >= 0x20 && !font.HasGlyph(c))
                missing.emplace(text.substr(at, i - at), std::string(from).append(": ").append(text));
        }
    }
    return missing;
}

TEST(GameFont, IsFoundAmongTheGamesOwnAssets) {
    NoFontSetting plain;
    std::optional<std::string> built = eng::AssetSystem::Instance().Resolve(eng::kGameFont);
    ASSERT_TRUE(built) << "the build cuts the game's font into " << SC_BUILD_ASSETS << "/" << eng::kGameFont;
    EXPECT_EQ(fs::path(eng::LocateFont()), fs::path(*built));
    EXPECT_EQ(fs::path(*built).parent_path().parent_path(), fs::path(SC_BUILD_ASSETS));
}

TEST(GameFont, HasEveryCharacterOfTheTextTablesAndTheContent) {
    NoFontSetting plain;
    eng::SdlFonts font;
    ASSERT_TRUE(font.Available()) << font.Path();
    EXPECT_EQ(Missing(font, TableTexts()), (std::map<std::string, std::string>{}));
    EXPECT_EQ(Missing(font, ContentTexts()), (std::map<std::string, std::string>{}));
    // And it is the cut-down font: a character no text of the game has is not in it.
    EXPECT_FALSE(font.HasGlyph(U'龘'));
    EXPECT_TRUE(font.HasGlyph(U'守'));
}

}  // namespace
