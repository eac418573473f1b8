#pragma once

namespace eng {

// Whether the game may start threads of its own. A web page built without them has none: starting
// one fails there, and waiting on work given to one would never end, so such work is done in place.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kHasThreads = false;
#else
inline constexpr bool kHasThreads = true;
#endif

}  // namespace eng
