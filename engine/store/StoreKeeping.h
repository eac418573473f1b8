#pragma once

namespace eng {

// Whether the player's store is safe from the platform clearing it. On the desktop it is a file of
// its own. In a web page it lives in the browser's storage, which the browser may clear when space
// runs short unless it has granted the page persistent storage (the page asks at start).
enum class StoreKeeping {
    OwnFile,       // a file of the player's own (the desktop)
    Asking,        // the browser has not answered yet
    Persistent,    // the browser keeps it
    MayBeCleared,  // the browser refused, or cannot promise it
};

StoreKeeping CurrentStoreKeeping();

}  // namespace eng
