#pragma once
#include <utility>

#include "engine/base/Object.h"

// Makes `handler` the only handler of a widget (a button's clicks, a slider's, toggle's or scroll
// view's changes): every handler bound earlier is removed first, so a panel shown again never
// doubles one. A widget that is not there is skipped.
template <class W, class F>
void Rebind(const eng::Ref<W>& widget, F handler) {
    if (W* w = widget.get()) {
        w->RemoveAllListeners();
        w->AddListener(std::move(handler));
    }
}
