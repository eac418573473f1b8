/*
 * Turns the shipped gift-code JSON into checked code and reward pairs. LoadShipped resolves and
 * reads the file and passes its text to Parse, which puts each entry through the shape, code,
 * reward and duplicate checks in that order. A bad entry costs only itself, while an unreadable
 * file or a document that is not an array ends the load. Both output lists are appended to, not
 * cleared.
 */
#include "game/data/GiftCodeFile.h"

#include <cctype>
#include <charconv>

#include "engine/assets/AssetSystem.h"
#include "engine/base/CharConv.h"
#include "engine/base/JsonText.h"

namespace {

bool ParsePositiveAmount(std::string_view text, float& out) {
    if (text.empty()) return false;
    float v = 0;
    auto [end, ec] = eng::FromChars(text.data(), text.data() + text.size(), v);
    // The number must use up the whole text, so "20x" fails with end left at the x.
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    // Written as a negation so that NaN, which compares false, is refused along with zero and
    // negatives.
    if (!(v > 0)) return false;
    out = v;
    return true;
}

}  // namespace

bool GiftCodeFile::IsValidCode(std::string_view code) {
    if (code.size() != 16) return false;
    // isalnum is undefined for negative char values, hence the cast.
    for (char c : code)
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    return true;
}

bool GiftCodeFile::IsValidReward(std::string_view reward) {
    // Splits at the first bar: "coin|2000" gives "coin" and "2000", while in "coin|20|5" the
    // amount text "20|5" does not parse whole and is refused.
    size_t bar = reward.find('|');
    if (bar == std::string_view::npos) return false;
    std::string_view word = reward.substr(0, bar);
    if (word != "coin" && word != "gemstone") return false;
    float amount = 0;
    return ParsePositiveAmount(reward.substr(bar + 1), amount);
}

bool GiftCodeFile::Parse(std::string_view text, const std::string& file, std::vector<Gift>& gifts,
                         std::vector<std::string>& errors) {
    // The list may already hold errors, so success means that this call added none.
    size_t errorsBefore = errors.size();
    nlohmann::json doc;
    std::string fault;
    if (!eng::JsonText::Parse(text, doc, fault)) {
        errors.push_back(file + ": not valid JSON: " + fault);
        return false;
    }
    if (!doc.is_array()) {
        errors.push_back(file + ": expected an array of {\"code\", \"reward\"} objects");
        return false;
    }
    for (size_t i = 0; i < doc.size(); ++i) {
        const nlohmann::json& e = doc[i];
        std::string where = file + ": entry " + std::to_string(i);
        // The order of the tests matters: operator[] on a const json needs an object that has the
        // key.
        if (!e.is_object() || !e.contains("code") || !e.contains("reward") || !e["code"].is_string() ||
            !e["reward"].is_string()) {
            errors.push_back(where + ": expected an object with the strings \"code\" and \"reward\"");
            continue;
        }
        Gift g{e["code"].get<std::string>(), e["reward"].get<std::string>()};
        if (!IsValidCode(g.code)) {
            errors.push_back(where + ": code \"" + g.code + "\" is not 16 letters and digits");
            continue;
        }
        if (!IsValidReward(g.reward)) {
            errors.push_back(where + ": reward \"" + g.reward +
                             "\" is not \"coin|<amount>\" or \"gemstone|<amount>\"");
            continue;
        }
        bool duplicate = false;
        // Also compares with gifts the caller passed in; the first holder of a code keeps it.
        for (const Gift& other : gifts)
            duplicate = duplicate || other.code == g.code;
        if (duplicate) {
            errors.push_back(where + ": code \"" + g.code + "\" is listed twice");
            continue;
        }
        gifts.push_back(std::move(g));
    }
    return errors.size() == errorsBefore;
}

bool GiftCodeFile::LoadShipped(std::vector<Gift>& gifts, std::vector<std::string>& errors) {
    eng::AssetSystem& assets = eng::AssetSystem::Instance();
    std::optional<std::string> path = assets.ResolveShipped(kRelativePath);
    std::string text, readError;
    if (!path) {
        errors.push_back(std::string(kRelativePath) + ": missing from the shipped assets");
        return false;
    }
    if (!assets.ReadFile(*path, text, readError)) {
        errors.push_back(*path + ": " + readError);
        return false;
    }
    return Parse(text, *path, gifts, errors);
}
