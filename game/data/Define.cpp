/*
 * Builds the constant text tables that Define declares and holds the gift codes once they are
 * read. The three troop tables are derived from the troop catalogue during static initialization,
 * so the catalogue must be usable that early. The gift tables instead fill on first request or on
 * an explicit load, and both getters hand out references into one shared set.
 */
#include "game/data/Define.h"

#include "engine/base/Log.h"
#include "game/data/GiftCodeFile.h"
#include "game/enemies/TroopCatalogue.h"

namespace {

// One of the texts of every troop type, in the catalogue's order.
OrderedTable<CharactorType, std::string> TroopTexts(std::string_view TroopDescription::*text) {
    OrderedTable<CharactorType, std::string> table;
    for (const TroopDescription* troop : TroopCatalogue::All())
        table.Add(troop->type, std::string(troop->*text));
    return table;
}

}  // namespace

const OrderedTable<CharactorType, std::string> Define::NameMap = TroopTexts(&TroopDescription::name);
const OrderedTable<CharactorType, std::string> Define::SuggestMap =
    TroopTexts(&TroopDescription::suggestedSkill);
const OrderedTable<CharactorType, std::string> Define::PropertiesMap =
    TroopTexts(&TroopDescription::properties);

const std::array<std::string, 6> Define::tips{
    "小贴士：普攻在没有足够的攻击力，建议手动操作", "小贴士：雷击魔法对盾兵的伤害很高，如果是下雨天就..",
    "小贴士：小心自爆兵，如果能冰冻住就好了..",     "小贴士：看到弩车，就用滚石打它..",
    "小贴士：烦人的地道兵，只能像打地鼠一样打它..", "小贴士：听说气球兵飞在空中，试试龙卷风会不会把它吹走..",
};

// The rows do not follow the WeatherState values (Wind, 3, comes before Snow, 2), so look a
// weather up by key, not by position.
const OrderedTable<WeatherState, WeatherInfo> Define::WeatherInfoMap{
    {WeatherState::Sun, {"sun", "天气：晴，干燥易燃、火：+20%，附带引燃效果、雷：-20%", "sun"}},
    {WeatherState::Fog, {"fog", "天气：雾霾，强化土技、土：+20%，附带突刺效果", "fog"}},
    {WeatherState::Wind, {"wind", "天气：东南风，强化风技、风：即死，附带击飞效果", "wind"}},
    {WeatherState::Rain, {"rain", "天气：雨天，潮湿导电、雷：+20%，附带触电效果、火：-20%", "rain"}},
    {WeatherState::Snow, {"snow", "天气：雪天，强化冰技，增加冻结时间、冰：+20%，附带冻结效果", "snow"}},
};

namespace {

struct GiftTables {
    bool loaded = false;
    std::vector<std::string> codes;
    OrderedTable<std::string, std::string> rewards;
};

GiftTables& Gifts() {
    static GiftTables tables;
    return tables;
}

}  // namespace

void Define::LoadGiftCodes() {
    GiftTables& t = Gifts();
    // Set before the read, so a file that fails to load leaves empty tables and the getters do not
    // try again.
    t.loaded = true;
    t.codes.clear();
    t.rewards.clear();
    std::vector<GiftCodeFile::Gift> gifts;
    std::vector<std::string> errors;
    GiftCodeFile::LoadShipped(gifts, errors);
    for (const std::string& e : errors)
        eng::Log::Error("gift codes: " + e);
    for (GiftCodeFile::Gift& g : gifts) {
        // The code is copied here because the next line moves the string away.
        t.codes.push_back(g.code);
        t.rewards.Add(std::move(g.code), std::move(g.reward));
    }
}

const std::vector<std::string>& Define::GiftCode() {
    if (!Gifts().loaded) LoadGiftCodes();
    return Gifts().codes;
}

const OrderedTable<std::string, std::string>& Define::GiftMap() {
    if (!Gifts().loaded) LoadGiftCodes();
    return Gifts().rewards;
}
