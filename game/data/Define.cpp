#include "game/data/Define.h"

#include "engine/base/Log.h"
#include "game/data/GiftCodeFile.h"

const OrderedTable<CharactorType, std::string> Define::NameMap{
    {CharactorType::Ancient, "扛旗兵"}, {CharactorType::Infantry, "枪兵"},  {CharactorType::Cavalry, "骑兵"},
    {CharactorType::Hypaspist, "盾兵"}, {CharactorType::Artillery, "炮兵"}, {CharactorType::Archers, "弩兵"},
    {CharactorType::Balloon, "气球兵"}, {CharactorType::Tunnel, "地道兵"},  {CharactorType::Drumming, "鼓兵"},
    {CharactorType::Ballista, "弩车"},  {CharactorType::Leader, "首领"},
};

const OrderedTable<CharactorType, std::string> Define::SuggestMap{
    {CharactorType::Ancient, "pugong"},   {CharactorType::Infantry, "pugong"},
    {CharactorType::Cavalry, "feng"},     {CharactorType::Hypaspist, "lei"},
    {CharactorType::Artillery, "pugong"}, {CharactorType::Archers, "huo"},
    {CharactorType::Balloon, "feng"},     {CharactorType::Tunnel, "pugong"},
    {CharactorType::Drumming, "lei"},     {CharactorType::Ballista, "tu"},
    {CharactorType::Leader, "pugong"},
};

const OrderedTable<CharactorType, std::string> Define::PropertiesMap{
    {CharactorType::Ancient, "手中的旗帜似乎由特殊的材料做成，可以使他免疫魔法.."},
    {CharactorType::Infantry,
     "作为最底层的士兵，经常被充当炮灰，好在属性均衡，任何魔法攻击对其最多只能是100%"},
    {CharactorType::Cavalry,
     "骑马冲锋的士兵，移动速度很快，鼓兵无法为其治疗，任何攻击对其伤害均为100%，"
     "不刮东南风时，暴风可以将其冻住"},
    {CharactorType::Hypaspist,
     "肉盾型的士兵，拥有自身一半生命值的盾牌，不过好在移动速度很慢，雷击伤害：200%，普攻伤害：50%，"
     "滚石伤害：100%，火焰伤害：150%"},
    {CharactorType::Artillery, "移动速度非常快，免疫除了冰魔法外的一切法术，普攻伤害：100%，冰冻伤害：200%"},
    {CharactorType::Archers,
     "弩兵具有700射程的远程攻击单位，攻击很高，生命极低，火焰伤害：200%，其余伤害：100%"},
    {CharactorType::Balloon, "气球兵飞在空中的单位，普攻伤害：20%，暴风伤害：200%，免疫其他魔法"},
    {CharactorType::Tunnel, "地道兵遁地时处于无敌状态，露头时才可以进行攻击，任何攻击均只能造成50%的伤害"},
    {CharactorType::Drumming, "鼓兵辅助性兵种，只能给队友增加移速，最喜欢和盾兵一起配合，本身没有攻击力"},
    {CharactorType::Ballista, "弩车木头制成的由于不导电雷击免疫，普攻免疫，滚石伤害：200%，火焰伤害：150%"},
    {CharactorType::Leader, "谁叫人家是首领呢，所有魔法对其伤害减免20%，普攻伤害减免30%"},
};

const std::array<std::string, 6> Define::tips{
    "小贴士：普攻在没有足够的攻击力，建议手动操作", "小贴士：雷击魔法对盾兵的伤害很高，如果是下雨天就..",
    "小贴士：小心自爆兵，如果能冰冻住就好了..",     "小贴士：看到弩车，就用滚石打它..",
    "小贴士：烦人的地道兵，只能像打地鼠一样打它..", "小贴士：听说气球兵飞在空中，试试龙卷风会不会把它吹走..",
};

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
    t.loaded = true;
    t.codes.clear();
    t.rewards.clear();
    std::vector<GiftCodeFile::Gift> gifts;
    std::vector<std::string> errors;
    GiftCodeFile::LoadShipped(gifts, errors);
    for (const std::string& e : errors)
        eng::Log::Error("gift codes: " + e);
    for (GiftCodeFile::Gift& g : gifts) {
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
