#pragma once
#include <cstddef>
#include <exception>
#include <utility>
#include "engine/base/Recycler.h"
#include "engine/time/Coroutine.h"

namespace eng {

// A timed routine: a C++20 coroutine that waits with `co_await Wait(seconds)` in scaled time.
// Start it on a host component (Component::StartTask); it runs its first step inside the start
// call and ends when its host is deactivated or destroyed, or when it is stopped.
// Pass everything a routine needs as parameters by value (never capture in a coroutine lambda):
// the routine may outlive the caller's stack frame.
class Task {
public:
    struct promise_type {
        float wait = 0;
        bool unscaled = false;  // the wait counts real time, which a time scale of 0 does not stop
        std::exception_ptr error;
        // A routine's frame comes from the kept blocks of its size (Recycler), not the heap.
        static void* operator new(std::size_t size) { return Recycler::Allocate(size); }
        static void operator delete(void* frame, std::size_t size) noexcept { Recycler::Free(frame, size); }
        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : m_handle(h) {}
    Task(Task&& other) noexcept : m_handle(std::exchange(other.m_handle, nullptr)) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            if (m_handle) m_handle.destroy();
            m_handle = std::exchange(other.m_handle, nullptr);
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() {
        if (m_handle) m_handle.destroy();
    }

    Handle Release() { return std::exchange(m_handle, nullptr); }
    bool Valid() const { return static_cast<bool>(m_handle); }

private:
    Handle m_handle;
};

// Awaitable: suspends the routine for `seconds` of scaled time. A wait of 0 or less resumes
// at the next frame's task step, never inside the frame that started it.
struct Wait {
    float seconds;
    bool unscaled = false;
    explicit Wait(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const noexcept {
        h.promise().wait = seconds;
        h.promise().unscaled = unscaled;
    }
    void await_resume() const noexcept {}
};

// Awaitable: suspends the routine for `seconds` of unscaled (real) time, for what goes on while
// the game's time is slowed or stands still (toasts, panels over a paused battle).
struct WaitUnscaled : Wait {
    explicit WaitUnscaled(float s) : Wait(s) { unscaled = true; }
};

}  // namespace eng
