// The event schedule: time order, scheduling order within a time, cancelling.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scheduler.h"

namespace {

// Runs every event due up to t, as the machine does.
void run_until(pc::Scheduler& s, uint64_t t) {
    uint64_t time;
    std::function<void()> fn;
    while (s.pop_due(t, time, fn)) {
        EXPECT_LE(time, t);
        fn();
    }
}

TEST(Scheduler, EventsRunInTimeOrderThenInTheOrderScheduled) {
    pc::Scheduler s;
    std::string ran;
    auto event = [&](std::string name) { return [&ran, name] { ran += name; }; };
    s.at(30, event("c"));
    s.at(10, event("a"));
    pc::Scheduler::Id cancelled = s.at(20, event("x"));
    s.at(20, event("b1"));
    s.at(1000, event("late"));
    s.at(20, event("b2"));
    pc::Scheduler::Id gone = s.at(5, event("y"));
    s.cancel(cancelled);
    s.cancel(gone);
    EXPECT_EQ(cancelled, pc::Scheduler::none);
    s.cancel(cancelled);   // cancelling twice, or nothing, does nothing
    EXPECT_EQ(s.next_time(), 10u);
    // An event may schedule another at its own time: it runs after those already there.
    s.at(20, [&] {
        ran += "b3";
        s.at(20, event("b4"));
    });
    s.at(20, event("b5"));
    run_until(s, 29);
    EXPECT_EQ(ran, "ab1b2b3b5b4");
    EXPECT_EQ(s.next_time(), 30u);
    run_until(s, 999);
    EXPECT_EQ(ran, "ab1b2b3b5b4c");
    EXPECT_FALSE(s.empty());
    run_until(s, 1000);
    EXPECT_EQ(ran, "ab1b2b3b5b4clate");
    EXPECT_TRUE(s.empty());
    EXPECT_EQ(s.next_time(), UINT64_MAX);
}

TEST(Scheduler, CancellingAnEventThatRanLeavesTheOthers) {
    pc::Scheduler s;
    std::vector<int> ran;
    pc::Scheduler::Id first = s.at(1, [&] { ran.push_back(1); });
    s.at(2, [&] { ran.push_back(2); });
    run_until(s, 1);
    s.cancel(first);
    run_until(s, 2);
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

}  // namespace
