#pragma once
#include <functional>
#include <memory>
#include <vector>

namespace eng {

// The handlers of one widget event (a button's click, a slider's value change), called in the
// order they were added. Safe to change from inside a dispatch: handlers added or removed by a
// handler take effect from the next dispatch, so a panel can rebind its buttons from a click.
template <class... A>
class UiEvent {
public:
    using Handler = std::function<void(A...)>;

    void AddListener(Handler handler) {
        if (handler) m_handlers.push_back(std::make_shared<Handler>(std::move(handler)));
    }
    void RemoveAllListeners() { m_handlers.clear(); }
    int ListenerCount() const { return static_cast<int>(m_handlers.size()); }

    void Invoke(A... args) const {
        std::vector<std::shared_ptr<Handler>> snapshot = m_handlers;
        for (const auto& h : snapshot)
            (*h)(args...);
    }

private:
    std::vector<std::shared_ptr<Handler>> m_handlers;
};

}  // namespace eng
