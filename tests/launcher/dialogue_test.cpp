// The launcher's dialogue against a machine in memory, with the keys already
// held when the first poll comes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dos.h"
#include "event_log.h"
#include "keyboard.h"
#include "keyboard_service.h"
#include "keys.h"
#include "launcher.h"
#include "machine.h"

namespace {

constexpr uint64_t ms = 1'000'000;
const std::string port_prompt = "Y\n\rPort Address? 210h-260h [1-6]: ";

// A machine with the launcher's keyboard service installed and its data as loaded.
struct Rig {
    pc::Machine m{pc::MachineConfig{".", false, 0x220}};
    pc::VirtualTimeHost host;
    Rig() {
        m.set_host(&host);
        m.dos().set_echo(false);
        // These variables are globals that outlive a Rig, so each new one clears them; otherwise
        // keys held in one case would still count as held in the next.
        for (auto& e : key_state) e = 0;
        key_prefix = 0;
        gus_base = 0x200;
        gus_present = 0;
        kbd_install();
    }
    // The destructor body runs before the members are destroyed, so the keyboard service is
    // removed while the machine still exists.
    ~Rig() { kbd_remove(); }
    // Presses the keys in list order and releases none, then runs 50 ms of machine time so that
    // all are down before the code under test first polls. Each name must be one that find_key
    // knows, as its result is dereferenced.
    void hold(const std::vector<std::string>& keys) {
        for (const auto& k : keys) m.keyboard().key_down(*pc::find_key(k));
        m.run_until(m.now() + 50 * ms);
    }
    // Only schedules the key; it goes down later, while the polling function lets machine time
    // run. The time t is absolute, not counted from the call.
    void press_at(uint64_t t, const std::string& key) {
        const pc::KeyDef* k = pc::find_key(key);
        m.scheduler().at(t, [this, k] { m.keyboard().key_down(*k); });
    }
};

struct AnswerCase {
    std::vector<std::string> held;
    bool yes;
};

TEST(LauncherDialogue, NIsTestedBeforeY) {
    // The y and n pair appears in both orders to show that the order of pressing does not matter.
    const AnswerCase cases[] = {
        {{"n"}, false}, {{"y"}, true}, {{"y", "n"}, false}, {{"n", "y"}, false}, {{"a", "y", "1"}, true},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.held.size() > 1 ? c.held[0] + "+" + c.held[1] : c.held[0]);
        Rig rig;
        rig.hold(c.held);
        EXPECT_EQ(wait_for_answer(), c.yes);
        EXPECT_EQ(rig.m.dos().console(), c.yes ? port_prompt : "");
    }
}

struct PortCase {
    std::vector<std::string> held;
    int key;
};

TEST(LauncherDialogue, LowestDigitHeldChoosesThePort) {
    const PortCase cases[] = {
        {{"1"}, 1}, {{"2"}, 2}, {{"6"}, 6}, {{"3", "5"}, 3}, {{"5", "3"}, 3},
        {{"6", "5", "4", "3", "2", "1"}, 1}, {{"y", "n", "0", "4"}, 4},
    };
    // Indexed by the digit, so entry 0 is only a filler: key 3 gives "230h" and a base of 0x200 +
    // 0x30 = 0x230.
    const char* echoes[] = {"", "210h", "220h", "230h", "240h", "250h", "260h"};
    for (const PortCase& c : cases) {
        SCOPED_TRACE(c.key);
        Rig rig;
        rig.hold(c.held);
        wait_for_port();
        EXPECT_EQ(rig.m.dos().console(), echoes[c.key]);
        EXPECT_EQ(gus_base, 0x200 + 0x10 * c.key);
    }
}

TEST(LauncherDialogue, PollsIdleUntilTheAnswerComesAndIgnoreOtherKeys) {
    Rig rig;
    rig.press_at(300 * ms, "a");
    rig.press_at(400 * ms, "enter");
    rig.press_at(1000 * ms, "y");
    EXPECT_TRUE(wait_for_answer());
    EXPECT_GE(rig.m.now(), 1000 * ms);
    EXPECT_LT(rig.m.now(), 1010 * ms);
    // Y is still held from the first question, and 7 lies outside 1 to 6, so only the 5 at 2000 ms
    // may end this wait.
    rig.press_at(1500 * ms, "7");
    rig.press_at(1600 * ms, "n");
    rig.press_at(2000 * ms, "5");
    wait_for_port();
    EXPECT_GE(rig.m.now(), 2000 * ms);
    EXPECT_LT(rig.m.now(), 2010 * ms);
    EXPECT_EQ(rig.m.dos().console(), port_prompt + "250h");
    EXPECT_EQ(gus_base, 0x250);
}

TEST(LauncherDialogue, ExecFillsTheBlockAndGoesOnWhenTheProgramIsMissing) {
    Rig rig;
    exec_program(title_show_name);
    EXPECT_EQ(exec_block.env_seg, 0);
    EXPECT_EQ(exec_block.tail, exec_tail);
    EXPECT_EQ(exec_block.fcb1, (pc::FarPtr{0x5C, pc::dos::psp()}));
    EXPECT_EQ(exec_block.fcb2, (pc::FarPtr{0x6C, pc::dos::psp()}));
    // The count byte is 0 although a blank stands before the carriage return: the blank is not
    // counted, so the program sees an empty tail.
    EXPECT_EQ(std::vector<uint8_t>(exec_tail, exec_tail + 4), (std::vector<uint8_t>{0x00, 0x20, 0x0D, 0x00}));
    EXPECT_EQ(std::string(title_show_name), "kvn_px27.003 ");
    EXPECT_EQ(std::string(viewer_name), "kvn_px27.000 ");
    const auto& lines = rig.m.log().lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("exec-failed kvn_px27.003 2"), std::string::npos) << lines.back();
    EXPECT_EQ(rig.m.dos().console(), "");
}

}  // namespace
