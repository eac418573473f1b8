/*
 * Turns a typed code into coins or gemstones. Check looks the code up in the gift table, refuses
 * it when it is unknown or already spent, then marks it spent and hands its reward text to
 * AnalysisData. That splits the text at the bar, parses the amount, adds it to the balance in
 * DataSave and shows a toast. The settings store holds the spent marks under the codes themselves.
 */
#include "game/data/GiftMgr.h"

#include <charconv>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/base/CharConv.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/store/SettingsStore.h"
#include "game/data/DataSave.h"
#include "game/data/Define.h"
#include "game/framework/MsgMgr.h"

namespace {

// The parts are views into `text`, so they must not outlive it. Even an empty text gives one
// (empty) part, which is why AnalysisData can read parts[0] without checking the size.
std::vector<std::string_view> Split(std::string_view text, char sep) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        size_t at = text.find(sep, start);
        parts.push_back(
            text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) break;
        start = at + 1;
    }
    return parts;
}

bool ParseAmount(std::string_view text, float& out) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    if (text.empty()) return false;
    auto [end, ec] = eng::FromChars(text.data(), text.data() + text.size(), out);
    // The number must fill the whole text: "2000" passes, while "20x" stops at the x and is
    // refused.
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

void GiftMgr::Check(const std::string& cdkey, const std::function<void()>& cb) {
    eng::SettingsStore& store = eng::SettingsStore::Current();
    const std::string* reward = Define::GiftMap().Find(cdkey);
    // Spent is a non-zero int; anything else stored under the code is damaged and counts as spent too.
    std::optional<eng::SettingsStore::Kind> flag = store.KindOf(cdkey);
    bool spent =
        store.HasKey(cdkey) && (flag != eng::SettingsStore::Kind::Int || store.GetInt(cdkey, 0) != 0);
    if (!reward || spent) {
        MsgMgr::Instance().ShowMsg(Define::Msg_GiftNotFound);
        return;
    }
    {
        // The code is spent together with its reward, in one write.
        eng::SettingsStore::Batch redeem(store);
        store.SetInt(cdkey, 1);
        AnalysisData(*reward);
    }
    // Reached only for an accepted code, after the batch's scope has ended.
    if (cb) cb();
}

void GiftMgr::AnalysisData(const std::string& data) {
    std::vector<std::string_view> parts = Split(data, '|');
    bool coin = parts[0] == "coin";
    bool gemstone = parts[0] == "gemstone";
    if (!coin && !gemstone) return;
    float n = 0;
    if (parts.size() < 2 || !ParseAmount(parts[1], n)) {
        eng::Log::Warning("gift reward \"" + data + "\" has no amount");
        return;
    }
    if (coin) {
        DataSave::SetCoin(n + DataSave::Coin());
        MsgMgr::Instance().ShowMsg(eng::FormatText(Define::Msg_CoinAdded, n));
    } else {
        DataSave::SetGemstone(n + DataSave::Gemstone());
        MsgMgr::Instance().ShowMsg(eng::FormatText(Define::Msg_GemstoneAdded, n));
    }
}
