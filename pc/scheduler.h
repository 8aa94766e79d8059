// The event schedule: callbacks at integer times (nanoseconds since power-on),
// in time order, events at the same time in the order they were scheduled.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace pc {

class Scheduler {
public:
    using Id = std::pair<uint64_t, uint64_t>;   // (time, sequence)
    static constexpr Id none{UINT64_MAX, UINT64_MAX};

    Id at(uint64_t time, std::function<void()> fn) {
        Id id{time, next_seq_++};
        events_.insert(find(id), Event{id, std::move(fn)});
        return id;
    }
    // Places in the order for `count` events to be scheduled later with at_reserved, as if scheduled now.
    uint64_t reserve(uint64_t count) {
        uint64_t first = next_seq_;
        next_seq_ += count;
        return first;
    }
    void at_reserved(Id id, std::function<void()> fn) { events_.insert(find(id), Event{id, std::move(fn)}); }
    void cancel(Id& id) {
        if (id != none) {
            auto it = find(id);
            if (it != events_.end() && it->id == id) events_.erase(it);
        }
        id = none;
    }
    bool empty() const { return events_.empty(); }
    uint64_t next_time() const { return events_.empty() ? UINT64_MAX : events_.back().id.first; }
    // Removes and returns the first event if it is due at or before t.
    bool pop_due(uint64_t t, uint64_t& time, std::function<void()>& fn) {
        if (events_.empty() || events_.back().id.first > t) return false;
        time = events_.back().id.first;
        fn = std::move(events_.back().fn);
        events_.pop_back();
        return true;
    }

private:
    struct Event {
        Id id;
        std::function<void()> fn;
    };
    // The place of `id` in the list: its first event that is not later than `id`.
    std::vector<Event>::iterator find(const Id& id) {
        return std::lower_bound(events_.begin(), events_.end(), id, [](const Event& e, const Id& i) { return e.id > i; });
    }

    // Latest first: the next event is at the back, and new events, mostly soon, go in near it.
    std::vector<Event> events_;
    uint64_t next_seq_ = 0;
};

// The time of the k-th period of a clock counted from an origin, exact without
// accumulated rounding: origin + floor(k * cycles * 1e9 / hz).
inline uint64_t clock_time(uint64_t origin, uint64_t k, uint64_t cycles, uint64_t hz) {
    return origin + uint64_t((unsigned __int128)k * cycles * 1'000'000'000ull / hz);
}

}  // namespace pc
