#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/PlayerRecords.h"
#include "game/data/UpgradeTableText.h"

// The save code (存档码): the player's progress as one line of text that moves it to another device
// or keeps a copy of it. "SC<version>-<progress>-<checksum>": the progress is JSON in URL-safe
// base64 (coins, gemstones, the highest level reached, both upgrade tables, each level's best
// stars, the spent gift codes, and from version 2 on the records of the two modes), the checksum a
// CRC-32 of everything before it in eight hex digits, so a code cut short or with a character
// changed is caught. The daily video allowance stays with the device. Codes of every earlier
// version are still read.
class SaveCode {
public:
    SaveCode() = delete;

    static constexpr int kVersion = 2;
    // The first version that carries the records.
    static constexpr int kRecordsVersion = 2;
    // Longer texts are refused before anything is read.
    static constexpr size_t kMaxLength = 16384;

    struct Progress {
        float coin = 0;
        float gemstone = 0;
        int wave = 1;
        UpgradeTable baseAtt;
        UpgradeTable heroAtt;
        std::string stars;               // LevelStars' text
        std::vector<std::string> gifts;  // spent gift codes
        // The records of the modes; none from a code of a version before them, which leaves the
        // device's records as they are.
        std::optional<PlayerRecords> records;
    };

    // The code of the progress as it stands now.
    static std::string Make();
    // The progress now (what Make writes).
    static Progress Current();
    static std::string Write(const Progress& progress);
    // The code of a version and its progress text: the prefix, the text in base64, the checksum.
    static std::string Seal(int version, std::string_view progressJson);
    // Reads `code` (spaces and line breaks in it are ignored); on a fault returns false with the
    // text to show the player in `message`, and `out` is left alone.
    static bool Read(std::string_view code, Progress& out, std::string& message);
    // Replaces the progress with `progress`, except that the spent gift codes become those of
    // both and a day's daily records stay where this device's are of a later day
    // (PlayerRecords::TakenOver); written at once.
    static void Apply(const Progress& progress);

    // The player's messages.
    static inline const std::string Msg_Empty{"请先粘贴存档码"};
    static inline const std::string Msg_TooLong{"存档码过长，不是本游戏的存档码"};
    static inline const std::string Msg_Damaged{"存档码不完整或有误，请检查后重试"};
    static inline const std::string Msg_Version{"存档码版本不受支持，请更新游戏"};
    static inline const std::string Msg_OutOfRange{"存档码中的数值超出范围，无法导入"};
    static inline const std::string Msg_Imported{"存档已导入"};
    static inline const std::string Msg_Copied{"存档码已复制"};
    static inline const std::string Msg_CopyFailed{"无法复制，请手动抄下存档码"};
    static inline const std::string Question_Import{"导入存档将覆盖当前进度，确定？"};
};
