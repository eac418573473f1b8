/*
 * Hands out a pending quit request and clears it in the same call, so a second call returns false.
 */
#include "engine/time/QuitRequest.h"

namespace eng {

bool QuitRequest::Take() {
    bool pending = s_pending;
    s_pending = false;
    return pending;
}

}  // namespace eng
