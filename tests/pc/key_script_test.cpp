// Key scripts: the events a script gives, in time order, its errors, and their place in the schedule.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "key_script.h"
#include "keyboard.h"
#include "machine.h"

namespace {

struct Expected {
    double seconds;
    bool down;
    const char* key;
};

struct ScriptCase {
    std::string text;
    std::vector<Expected> events;
    std::string error;   // the message, or empty
};

TEST(KeyScript, ScriptsGiveTheirEventsInTimeOrderOrAMessage) {
    const ScriptCase cases[] = {
        {"1.0 down a\n0.5 tap b\n1.0 up a\n",
         {{0.5, true, "b"}, {0.6, false, "b"}, {1.0, true, "a"}, {1.0, false, "a"}}, ""},
        {"# a comment\n\n\t2 tap esc   # and one behind\r\n0.05 tap left",
         {{0.05, true, "left"}, {0.15, false, "left"}, {2.0, true, "esc"}, {2.1, false, "esc"}}, ""},
        {"10000000 down kp-delete\n0 down delete\n", {{0, true, "delete"}, {1e7, true, "kp-delete"}}, ""},
        {"0.5 tap a\n1.0 press esc\n", {}, "line 2: unknown action 'press'"},
        {"x tap a\n", {}, "line 1: bad time 'x'"},
        {"nan tap a\n", {}, "line 1: bad time 'nan'"},
        {"10000001 tap a\n", {}, "line 1: bad time '10000001'"},
        {std::string("1\0 tap a\n", 9), {}, std::string("line 1: bad time '1\0'", 21)},
        {"1 tap a b\n", {}, "line 1: expected SECONDS ACTION KEY"},
        {"1 tap\n", {}, "line 1: expected SECONDS ACTION KEY"},
        {"1 tap nokey\n", {}, "line 1: unknown key 'nokey'"},
    };
    for (const ScriptCase& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<pc::KeyEvent> events;
        std::string error;
        bool ok = pc::parse_key_script(c.text, events, error);
        if (!c.error.empty()) {
            EXPECT_FALSE(ok);
            EXPECT_EQ(error, c.error);
            continue;
        }
        ASSERT_TRUE(ok) << error;
        ASSERT_EQ(events.size(), c.events.size());
        for (size_t i = 0; i < events.size(); ++i) {
            EXPECT_EQ(events[i].time(), uint64_t(std::llround(c.events[i].seconds * 1e9))) << i;
            EXPECT_EQ(events[i].down(), c.events[i].down) << i;
            EXPECT_STREQ(events[i].key()->name, c.events[i].key) << i;
        }
    }
}

TEST(KeyScript, AFileIsReadLineByLineAndAnUnreadableOneIsAMessage) {
    char tmpl[] = "/tmp/pckeysXXXXXX";
    std::string dir = mkdtemp(tmpl);
    std::ofstream(dir + "/good.keys") << "0.5 tap a\n0.2 down b\n";
    std::ofstream(dir + "/bad.keys") << "0.5 tap a\n\n1 tap\n";
    mkdir((dir + "/folder.keys").c_str(), 0777);
    std::vector<pc::KeyEvent> events;
    std::string error;
    EXPECT_TRUE(pc::load_key_script(dir + "/good.keys", events, error)) << error;
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].time(), 200'000'000u);
    EXPECT_STREQ(events[0].key()->name, "b");
    const std::pair<const char*, std::string> failures[] = {
        {"bad.keys", dir + "/bad.keys: line 3: expected SECONDS ACTION KEY"},
        {"folder.keys", "cannot read " + dir + "/folder.keys: Is a directory"},
        {"none.keys", "cannot read " + dir + "/none.keys: No such file or directory"},
    };
    for (const auto& [name, message] : failures) {
        SCOPED_TRACE(name);
        events.clear();
        EXPECT_FALSE(pc::load_key_script(dir + "/" + name, events, error));
        EXPECT_EQ(error, message);
    }
    std::system(("rm -rf " + dir).c_str());
}

// The keys come before the machine's own events of the same time that were scheduled after them,
// and after those scheduled before, as if every key had been in the schedule from the start.
TEST(KeyScript, KeysKeepTheirPlaceAmongEventsOfTheSameTime) {
    pc::Machine m{pc::MachineConfig{".", false, 0x220}};
    pc::VirtualTimeHost host;
    m.set_host(&host);
    std::vector<size_t> queued;   // what the keyboard holds when each of the other events runs
    auto look = [&] { queued.push_back(m.keyboard().queued()); };
    m.scheduler().at(1'000'000'000, look);
    std::vector<pc::KeyEvent> events;
    std::string error;
    ASSERT_TRUE(pc::parse_key_script("1.0 down a\n1.0 up a\n2.0 down b\n0.9 up b\n", events, error));
    pc::schedule_keys(m, events);
    m.scheduler().at(1'000'000'000, look);
    m.scheduler().at(2'000'000'000, look);
    m.run_until(2'000'000'000);
    // At 0.9 s: the break of b goes out at once. At 1.0 s: nothing yet, then the make and break of a.
    EXPECT_EQ(queued, (std::vector<size_t>{0, 2, 1}));
}

}  // namespace
