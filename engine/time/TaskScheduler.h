#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/Object.h"
#include "engine/time/Task.h"

namespace eng {

using TaskId = uint64_t;

// Runs the timed routines of every host (a component, in the game): resumes each whose wait has
// passed, in the order the routines were started; a routine whose host is gone ends unresumed.
// Stopping is safe at any time, also from inside a routine.
class TaskScheduler {
public:
    TaskScheduler() = default;
    ~TaskScheduler();
    TaskScheduler(const TaskScheduler&) = delete;
    TaskScheduler& operator=(const TaskScheduler&) = delete;

    // Runs the routine's first step at once; returns 0 when it ended in that step.
    TaskId Start(const Object* host, Task task);
    void Stop(TaskId id);
    void StopAll(const Object* host);
    bool IsRunning(TaskId id) const;
    size_t Count() const;
    size_t CountFor(const Object* host) const;

    // The frame's task step: resumes the routines whose wait has passed.
    void Step();
    // Ends every routine (scene teardown).
    void Clear();

private:
    struct Entry {
        TaskId id = 0;
        Task::Handle handle;
        const Object* host = nullptr;
        std::shared_ptr<LifeToken> hostLife;
        double start = 0;
        float wait = 0;
        bool unscaled = false;
        uint64_t frame = 0;
        bool running = false;
        bool dead = false;
    };
    void Resume(size_t index);
    void Kill(Entry& e);
    void Compact();

    std::vector<Entry> m_entries;
    TaskId m_nextId = 0;
    int m_depth = 0;
};

}  // namespace eng
