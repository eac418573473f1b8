#include "engine/store/StoreKeeping.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// The page's script sets Module.storagePersisted once navigator.storage.persist() has answered.
// clang-format off
EM_JS(int, sc_store_persisted, (), {
    var kept = Module['storagePersisted'];
    return kept === undefined ? -1 : (kept ? 1 : 0);
});
// clang-format on
#endif

namespace eng {

StoreKeeping CurrentStoreKeeping() {
#ifdef __EMSCRIPTEN__
    switch (sc_store_persisted()) {
        case -1:
            return StoreKeeping::Asking;
        case 1:
            return StoreKeeping::Persistent;
        default:
            return StoreKeeping::MayBeCleared;
    }
#else
    return StoreKeeping::OwnFile;
#endif
}

}  // namespace eng
