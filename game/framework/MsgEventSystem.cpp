/*
 * Keeps the event bus's listener table and does the untyped half of its work, while the header's
 * templates build the listeners and run the dispatches. A dispatch takes a shared hold on a key's
 * list through Find, walks it by index and hands entries with dead owners to ForgetAt. Lists and
 * key order live in one static table, and a key leaves both together once its list is empty.
 */
#include "game/framework/MsgEventSystem.h"

#include <algorithm>
#include <unordered_map>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "game/framework/TypeName.h"

namespace {

using ListenerList = std::vector<MsgEventSystem::Listener>;

// Together with std::equal_to<>, the is_transparent tag lets find take a std::string_view without
// building a std::string for each lookup.
struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const { return std::hash<std::string_view>()(key); }
};

// The one table of the program: key to listener list, and the keys in the order they were made.
struct EventTable {
    // Lists are shared so that a dispatch in progress can finish walking one that a listener's
    // call has removed from the table.
    std::unordered_map<std::string, std::shared_ptr<ListenerList>, KeyHash, std::equal_to<>> lists;
    std::vector<std::string> order;

    // `key` must not view the map's own stored string: it is read again after that entry has been
    // erased.
    void Drop(std::string_view key) {
        auto it = lists.find(key);
        if (it == lists.end()) return;
        lists.erase(it);
        order.erase(std::find(order.begin(), order.end(), key));
    }
};

EventTable& Table() {
    static EventTable table;
    return table;
}

}  // namespace

// Duplicates are not looked for: a listener added twice is called twice per dispatch and needs two
// removals.
void MsgEventSystem::Add(std::string_view key, Listener listener) {
    EventTable& table = Table();
    auto it = table.lists.find(key);
    if (it == table.lists.end()) {
        auto list = std::make_shared<ListenerList>();
        list->push_back(std::move(listener));
        table.lists.emplace(std::string(key), std::move(list));
        table.order.emplace_back(key);
        return;
    }
    it->second->push_back(std::move(listener));
}

void MsgEventSystem::Remove(std::string_view key, const Listener& probe) {
    EventTable& table = Table();
    auto it = table.lists.find(key);
    if (it == table.lists.end()) return;
    ListenerList& list = *it->second;
    // A listener whose owner is gone is not the one asked for, even where a new owner took its address.
    auto found = std::find_if(list.begin(), list.end(),
                              [&probe](const Listener& l) { return l.Alive() && l.SameAs(probe); });
    if (found != list.end()) list.erase(found);
    // A running dispatch still holds the dropped list, so a listener added under this key
    // afterwards goes into a new list which that dispatch does not see.
    if (list.empty()) table.Drop(key);
}

// With entries A, B, C and B's owner gone, erasing index 1 moves C there, so the dispatch loop
// stays at 1.
void MsgEventSystem::ForgetAt(std::string_view key, ListenerList& list, size_t index) {
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
    if (!list.empty()) return;
    // Only the table's own list for the key: a running dispatch may hold one already dropped.
    EventTable& table = Table();
    auto it = table.lists.find(key);
    if (it != table.lists.end() && it->second.get() == &list) table.Drop(key);
}

void MsgEventSystem::WarnUnheard(std::string_view key) {
    eng::Log::Warning("event \"" + std::string(key) +
                      "\" reached nobody: none of its listeners takes the arguments it was sent with");
}

// A dispatch already running keeps its own list and still calls the listeners left in it.
void MsgEventSystem::RemoveAllListener() {
    EventTable& table = Table();
    table.lists.clear();
    table.order.clear();
}

std::shared_ptr<ListenerList> MsgEventSystem::Find(std::string_view key) {
    EventTable& table = Table();
    auto it = table.lists.find(key);
    return it == table.lists.end() ? nullptr : it->second;
}

// False also for a key still in the table whose listeners have all lost their owners.
bool MsgEventSystem::HasKey(std::string_view key) {
    return ListenerCount(key) > 0;
}

int MsgEventSystem::ListenerCount(std::string_view key) {
    auto list = Find(key);
    if (!list) return 0;
    return static_cast<int>(
        std::count_if(list->begin(), list->end(), [](const Listener& l) { return l.Alive(); }));
}

void MsgEventSystem::Log() {
    const EventTable& table = Table();
    std::string text = "----------输出所有注册事件------------\n";
    for (const std::string& key : table.order) {
        const ListenerList& list = *table.lists.at(key);
        int live = ListenerCount(key);
        if (live == 0) continue;  // only listeners whose owners are gone
        text += "key = " + key + "\n";
        text += eng::FormatText("event = {0}", live) + "\n";
        for (const Listener& l : list) {
            if (!l.Alive()) continue;
            std::string owner = l.ownerType ? DemangledTypeName(*l.ownerType) : std::string();
            text += eng::FormatText("cs : {0} , event name : {1}", owner, std::string(l.Name())) + "\n";
        }
        text += "\n";
    }
    text += "\n---------------------------------------";
    eng::Log::Info(text);
}
