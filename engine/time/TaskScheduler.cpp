/*
 * Keeps started coroutines in a list and resumes them as their waits pass. Start runs a routine up
 * to its first wait, Resume copies that wait from the promise into the entry, and Step compares it
 * with the clock on later frames. A routine may start or stop others while it runs, so Kill leaves
 * the dead entry in place; Compact removes it only when m_depth is back at 0, which keeps the
 * indexes held further up the stack valid.
 */
#include "engine/time/TaskScheduler.h"

#include <algorithm>
#include <string>

#include "engine/base/Log.h"
#include "engine/time/Time.h"

namespace eng {

namespace {
// Sums of float frame times drift by a few ulps; a wait counts as passed within this margin.
constexpr double kWaitEpsilon = 1e-5;
}  // namespace

TaskScheduler::~TaskScheduler() {
    Clear();
}

TaskId TaskScheduler::Start(const Object* host, Task task) {
    Task::Handle h = task.Release();
    if (!h) return 0;
    Entry e;
    // Ids count up from 1, which leaves 0 free to mean that no routine is running.
    e.id = ++m_nextId;
    e.handle = h;
    e.host = host;
    if (host) e.hostLife = host->Life();
    m_entries.push_back(std::move(e));
    size_t index = m_entries.size() - 1;
    TaskId id = m_entries[index].id;
    ++m_depth;
    Resume(index);
    --m_depth;
    if (m_depth == 0) Compact();
    return IsRunning(id) ? id : 0;
}

void TaskScheduler::Resume(size_t index) {
    Task::Handle h = m_entries[index].handle;
    m_entries[index].running = true;
    ++m_depth;
    h.resume();
    --m_depth;
    Entry& e = m_entries[index];  // re-fetch: the vector may have grown during the step
    e.running = false;
    if (h.promise().error) {
        try {
            std::rethrow_exception(h.promise().error);
        } catch (const std::exception& ex) {
            Log::Error(std::string("timed routine failed: ") + ex.what());
        } catch (...) {
            Log::Error("timed routine failed");
        }
        e.dead = true;
    }
    if (h.done() || e.dead) {
        Kill(e);
        return;
    }
    e.unscaled = h.promise().unscaled;
    // The new wait counts from this moment, not from when the last one was due: after a 0.1 s wait
    // noticed at 0.11 s, the next one starts at 0.11.
    e.start = e.unscaled ? Time::unscaledTime : Time::time;
    e.wait = h.promise().wait;
    e.frame = Time::frameCount;
}

void TaskScheduler::Kill(Entry& e) {
    e.dead = true;
    // A coroutine may only be destroyed while suspended. One that stops itself is just marked dead
    // here, and Resume kills it once its step returns.
    if (e.handle && !e.running) {
        Task::Handle h = e.handle;
        // Cleared before the destroy, because destructors in the coroutine's frame may call back
        // into the scheduler and reach this entry again.
        e.handle = nullptr;
        h.destroy();
    }
}

void TaskScheduler::Stop(TaskId id) {
    for (Entry& e : m_entries)
        if (e.id == id && !e.dead) {
            Kill(e);
            break;
        }
}

void TaskScheduler::StopAll(const Object* host) {
    for (size_t i = 0; i < m_entries.size(); ++i) {
        Entry& e = m_entries[i];
        if (e.host == host && !e.dead) Kill(m_entries[i]);
    }
}

bool TaskScheduler::IsRunning(TaskId id) const {
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [id](const Entry& e) { return e.id == id && !e.dead; });
}

size_t TaskScheduler::Count() const {
    return static_cast<size_t>(
        std::count_if(m_entries.begin(), m_entries.end(), [](const Entry& e) { return !e.dead; }));
}

size_t TaskScheduler::CountFor(const Object* host) const {
    return static_cast<size_t>(std::count_if(m_entries.begin(), m_entries.end(),
                                             [host](const Entry& e) { return !e.dead && e.host == host; }));
}

void TaskScheduler::Step() {
    ++m_depth;
    size_t n = m_entries.size();  // routines started during this step wait for the next one
    for (size_t i = 0; i < n; ++i) {
        Entry& e = m_entries[i];
        if (e.dead || e.running) continue;
        // The shared token can be read after the host is gone. A routine started without a host
        // has no token and skips this check.
        if (e.hostLife && !e.hostLife->alive) {
            Kill(e);
            continue;
        }
        // Even a wait of 0 holds until the frame count has moved past the frame in which it was
        // set.
        if (e.frame >= Time::frameCount) continue;
        double now = e.unscaled ? Time::unscaledTime : Time::time;
        if (now - e.start + kWaitEpsilon < static_cast<double>(e.wait)) continue;
        Resume(i);
    }
    --m_depth;
    if (m_depth == 0) Compact();
}

void TaskScheduler::Compact() {
    // remove_if keeps the order of what remains, so routines go on being resumed in the order they
    // were started.
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                   [](const Entry& e) { return e.dead && !e.running; }),
                    m_entries.end());
}

void TaskScheduler::Clear() {
    for (Entry& e : m_entries) {
        e.running = false;
        Kill(e);
    }
    if (m_depth == 0) m_entries.clear();
}

}  // namespace eng
