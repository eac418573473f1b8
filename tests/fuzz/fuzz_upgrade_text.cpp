// The saved upgrade tables: any stored text is read or refused with a reason (the game then keeps
// it aside and starts from the defaults), never a crash; what is read writes back to a text that
// reads the same.
#include <cstdlib>

#include "FuzzInput.h"
#include "game/data/UpgradeTableText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    UpgradeTable table;
    std::string error;
    if (!UpgradeTableText::Read(FuzzText(data, size), table, error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    std::string written = UpgradeTableText::Write(table);
    UpgradeTable again;
    if (!UpgradeTableText::Read(written, again, error)) std::abort();
    if (UpgradeTableText::Write(again) != written) std::abort();
    return 0;
}
