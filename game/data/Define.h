#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/Object.h"
#include "game/data/GameTypes.h"
#include "game/data/OrderedTable.h"
#include "game/data/WeatherInfo.h"
#include "game/framework/EventKey.h"

// The game's fixed constants and read-only text tables: sound and panel names, the economy's
// starting values, the element tints, the troop and weather texts, and the gift codes. Built once
// at start and never changed.
class Define {
public:
    Define() = delete;

    // Sound clips.
    static inline const std::string Audio_att{"att"};
    static inline const std::string Audio_hit{"hit"};
    static inline const std::string Audio_lei{"lei"};
    static inline const std::string Audio_guanqia{"guanqia"};
    static inline const std::string Audio_tu{"tu"};
    static inline const std::string Audio_huo{"huo"};
    static inline const std::string Audio_hsqj{"hsqj"};
    static inline const std::string Audio_erro{"erro"};
    static inline const std::string Audio_bing{"bing"};
    static inline const std::string Audio_feng{"feng"};

    // Panels.
    static inline const std::string Panel_Battle{"BattlePanel"};
    static inline const std::string Panel_Settlement{"SettlementPanel"};
    static inline const std::string Panel_SkillSelect{"SkillSelectPanel"};
    static inline const std::string Panel_Shop{"ShopPanel"};
    static inline const std::string Panel_Main{"MainPanel"};

    // Economy.
    static constexpr int rewardAdvCount = 8;  // rewarded videos per day
    static constexpr float defautCoin = 100;
    static constexpr float defautGemstone = 5;

    // The drummer's heal: the node of the enemy to heal and the amount.
    static constexpr EventKey<eng::NodeRef, float> Event_DoZhiLiao{"dozhiliaobuff"};
    // The player's money changed: the new amount.
    static constexpr EventKey<float> Event_CoinChange{"CoinChange"};
    static constexpr EventKey<float> Event_GemstoneChange{"GemstoneChange"};

    // Element tints of an enemy's picture and its floating numbers.
    static constexpr eng::Color Color_Lei{0.64f, 0.43f, 1, 1};
    static constexpr eng::Color Color_Bing{0.27f, 0.77f, 1, 1};
    static constexpr eng::Color Color_Huo{1, 0.64f, 0.43f, 1};
    static constexpr eng::Color Color_Feng{0.86f, 1, 0.43f, 1};
    static constexpr eng::Color Color_Tu{1, 0.72f, 0.43f, 1};
    static constexpr eng::Color Color_ZhiLiao{0.52f, 1, 0.43f, 1};

    // Toast texts of the gift codes and of damaged game data.
    static inline const std::string Msg_GiftNotFound{"未查询到相关礼包！"};
    static inline const std::string Msg_CoinAdded{"金币增加:{0}"};
    static inline const std::string Msg_GemstoneAdded{"宝石增加:{0}"};
    static inline const std::string Msg_DataDamaged{"游戏数据已损坏，请重新安装游戏。"};
    // Toast texts of the player's save: found damaged at start (progress reset), replaced during an
    // earlier run or this one (nothing lost), a save that failed and is tried again, a damaged save
    // that could not be kept aside.
    static inline const std::string Msg_SaveDamaged{"存档数据已损坏，已备份原文件，进度已重置。"};
    static inline const std::string Msg_SaveReplacedEarlier{"存档曾损坏，已备份并换新存档，进度未丢失。"};
    static inline const std::string Msg_SaveReplaced{"存档已损坏，已备份并换新存档，进度未丢失。"};
    static inline const std::string Msg_SaveRetrying{"存档失败，正在重试。"};
    static inline const std::string Msg_SaveCopyRefused{"存档已损坏且无法备份，正在重试。"};

    // Troop display names, recommended skill icons and descriptions (the enemy introduction panel),
    // one entry per troop type in the troop catalogue's order; each troop states its own.
    static const OrderedTable<CharactorType, std::string> NameMap;
    static const OrderedTable<CharactorType, std::string> SuggestMap;
    static const OrderedTable<CharactorType, std::string> PropertiesMap;

    // Tips of the enemy introduction panel, picked at random.
    static const std::array<std::string, 6> tips;

    // Icon, text and name of every weather.
    static const OrderedTable<WeatherState, WeatherInfo> WeatherInfoMap;

    // The six valid gift codes and each code's reward ("coin|2000", ...), in the same order. Read
    // from the shipped gift-code file the first time they are asked for; a fault in the file is
    // logged and leaves its entry out.
    static const std::vector<std::string>& GiftCode();
    static const OrderedTable<std::string, std::string>& GiftMap();
    // Reads the gift-code file again (the game entry calls it once at start, so a faulty file is
    // reported before the first code is typed).
    static void LoadGiftCodes();
};
