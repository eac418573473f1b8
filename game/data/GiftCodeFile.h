#pragma once
#include <string>
#include <string_view>
#include <vector>

// Reads the gift-code file: a JSON array of {"code": ..., "reward": ...} objects, in the order of
// the reward list. A code is 16 letters and digits; a reward is "coin|<amount>" or
// "gemstone|<amount>" with a positive amount. Codes are keys, so they live in content, not in code.
class GiftCodeFile {
public:
    struct Gift {
        std::string code;
        std::string reward;
    };

    // The file as shipped ("config/giftCodes.json" among the shipped assets; an overlay folder
    // cannot replace it).
    static constexpr const char* kRelativePath = "config/giftCodes.json";

    // Parses `text`; every well-formed entry goes to `gifts`, in file order, and every fault is
    // described in `errors` ("<file>: entry 3: ..."). Returns true when there was no fault.
    static bool Parse(std::string_view text, const std::string& file, std::vector<Gift>& gifts,
                      std::vector<std::string>& errors);
    // Loads the shipped file; a missing file is an error in `errors`.
    static bool LoadShipped(std::vector<Gift>& gifts, std::vector<std::string>& errors);

    static bool IsValidCode(std::string_view code);
    static bool IsValidReward(std::string_view reward);
};
