// Headless runs of the launcher with stand-ins for the two display programs:
// the dialogue, the order of the programs, the fade-in hold, the closing text.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../support/run_output.h"
#include "machine.h"
#include "png_read.h"
#include "text_font.h"
#include "vga.h"

namespace {

// Line ends are LF then CR, and the text stops right after the prompt, so the echoed answer
// follows without a break. The comparisons are exact and depend on both.
const std::string greeting =
    "\n\rKORVEN are proud to present <<<PX27 Report>>>\n\r\n\rDo you have a GUS? [Y/N]: ";
const std::string port_prompt = "Y\n\rPort Address? 210h-260h [1-6]: ";

// Handles code points up to FFFFh, which covers code page 437. For example, 25A0h takes the last
// branch and becomes the bytes E2 96 A0.
std::string utf8(char32_t c) {
    std::string s;
    if (c < 0x80) {
        s += char(c);
    } else if (c < 0x800) {
        s += char(0xC0 | (c >> 6));
        s += char(0x80 | (c & 0x3F));
    } else {
        s += char(0xE0 | (c >> 12));
        s += char(0x80 | ((c >> 6) & 0x3F));
        s += char(0x80 | (c & 0x3F));
    }
    return s;
}

// Lines 2 to 9 of the closing text, with `square` for the byte FEh.
std::string closing_after_first_line(const std::string& square) {
    std::string lead = std::string(16, ' ') + square + " ";
    return "\n\r"
           "Contact us if you are either:" + std::string(9, ' ') + "\n\r"
           "\n\r" +
           lead + "female and good looking\n\r" +
           lead + "a good european coder and want to join\n\r" +
           lead + "a talented european swapper and want to join\n\r" +
           lead + "bored and feel like dropping us a line :)\n\r"
           "\n\r";
}

std::string hex(uint32_t v, int digits) {
    std::string s;
    // Goes from the highest digit to the lowest and keeps leading zeros, so hex(0x1F, 4) gives
    // "001F".
    for (int i = digits - 1; i >= 0; --i) s += "0123456789ABCDEF"[(v >> (4 * i)) & 15];
    return s;
}

// What a display program finds when it starts right after the fade-in time:
// mode 13h as the BIOS sets it, black, an empty command tail, the BIOS's int 9.
std::string probe_line(const std::string& name) {
    // The expected values come from a fresh machine in this process, not from constants. Its int 9
    // vector is read before anything could hook it, so a launcher that still had its own handler
    // installed when it started a program would give a different line.
    pc::Machine m{pc::MachineConfig{".", false, 0x220}};
    pc::FarPtr bios_int9 = m.vector(9);
    pc::bios::set_video_mode(0x13);
    uint32_t dac = 2166136261u;
    // An FNV-1a hash over the 768 palette bytes, three for each of 256 colours. The product wraps
    // at 32 bits, so one changed byte shows up without listing the whole palette.
    for (int i = 0; i < 768; ++i) dac = (dac ^ m.vga().dac()[i]) * 16777619u;
    return name + " mode 13 dac " + hex(dac, 8) + " lit 00000 tail 000D int9 " + hex(bios_int9.seg, 4) + ":" +
           hex(bios_int9.off, 4) + "\n\r";
}

using test_support::Event;
using test_support::read_file;

std::vector<Event> read_events(const std::string& path) { return test_support::read_events(read_file(path), false); }

// Drops times and frame counts, so that a test can compare the order of events alone.
std::vector<std::string> names(const std::vector<Event>& events) {
    std::vector<std::string> n;
    for (const Event& e : events) n.push_back(e.what);
    return n;
}

// One frame is 800 dots by 449 lines at a 25.175 MHz dot clock, about 14.27 ms.
constexpr double frame_s = 800.0 * 449 / 25'175'000;

struct LauncherRunTest : ::testing::Test {
    std::string dir;
    void SetUp() override {
        char tmpl[] = "/tmp/launcherrunXXXXXX";
        // mkdtemp fills in the X characters of tmpl in place, so dir can be copied from it only
        // after the call succeeds.
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        link(LAUNCHER_IMAGE, "launcher");
        link(PROBE_IMAGES "/kvn_px27.003", "kvn_px27.003");
        link(PROBE_IMAGES "/kvn_px27.000", "kvn_px27.000");
    }
    void TearDown() override { std::system(("rm -rf " + dir).c_str()); }
    void link(const std::string& from, const std::string& name) {
        // symlink fails if the name already exists, so a program has to be unlinked before it can
        // be linked again.
        ASSERT_EQ(symlink(from.c_str(), (dir + "/" + name).c_str()), 0) << from;
    }
    int run(const std::string& keys, const std::string& extra = "") {
        // The stream is a temporary that closes at the end of this statement, so the keys are on
        // disk before the command starts. The command changes into dir first, which is why its
        // other file names are relative.
        std::ofstream(dir + "/keys.txt") << keys;
        std::string cmd = "cd " + dir + " && " PC_COMMAND " --headless --keys keys.txt --out out --max-seconds 20 " +
                          extra + " launcher >/dev/null 2>" + dir + "/stderr.txt";
        int status = std::system(cmd.c_str());
        // Gives the command's exit code, or -1 if the shell did not exit normally.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string console() { return read_file(dir + "/out/console.txt"); }
    std::vector<Event> events() { return read_events(dir + "/out/events.log"); }
};

// The console after the dialogue: both programs' lines, then the closing text.
void expect_rest_of_console(const std::string& rest, const std::string& programs) {
    // A failed ASSERT leaves only this function; the calling test goes on with its next check.
    ASSERT_EQ(rest.substr(0, programs.size()), programs);
    std::string closing = rest.substr(programs.size());
    size_t first_end = closing.find("\n\r");
    ASSERT_NE(first_end, std::string::npos);
    // The first closing line is checked loosely, for two phrases and a length that fits an
    // 80-column row, while everything after its line end must match exactly.
    std::string first = closing.substr(0, first_end);
    EXPECT_NE(first.find("KORVEN"), std::string::npos) << first;
    EXPECT_NE(first.find("PX27 Report"), std::string::npos) << first;
    EXPECT_LE(first.size(), 79u);
    // The square goes through the PC's own character map, so this check does not depend on which
    // character the map gives for FEh.
    EXPECT_EQ(closing.substr(first_end + 2), closing_after_first_line(utf8(pc::cp437_to_unicode(0xFE))));
}

struct DialogueCase {
    const char* name;
    const char* keys;
    std::string echo;
};

TEST_F(LauncherRunTest, DialogueEchoesTheAnswersAndTheShowRunsInOrder) {
    // In the last case the 1 is tapped and released before Y, so it must not choose the port
    // later; 7 and n arrive during the port question and must be passed over until 6 comes.
    const DialogueCase cases[] = {
        {"N: nothing echoed", "0.5 tap n\n", ""},
        {"Y then 2", "0.5 tap y\n1.0 tap 2\n", port_prompt + "220h"},
        {"digits 5 and 3 held when Y comes: the lowest wins", "0.3 down 5\n0.4 down 3\n0.6 tap y\n", port_prompt + "230h"},
        {"other keys do nothing", "0.2 tap a\n0.3 tap 1\n0.4 tap enter\n0.5 tap kp-end\n0.6 tap y\n0.8 tap 7\n0.9 tap n\n1.0 tap 6\n",
         port_prompt + "260h"},
    };
    const std::string programs = probe_line("kvn_px27.003") + probe_line("kvn_px27.000");
    for (const DialogueCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(run(c.keys), 0) << read_file(dir + "/stderr.txt");
        std::string text = console();
        std::string dialogue = greeting + c.echo;
        ASSERT_EQ(text.substr(0, dialogue.size()), dialogue);
        expect_rest_of_console(text.substr(dialogue.size()), programs);
        auto ev = events();
        EXPECT_EQ(names(ev), (std::vector<std::string>{"start launcher", "mode 13h", "start kvn_px27.003",
                                                       "end kvn_px27.003", "start kvn_px27.000", "end kvn_px27.000",
                                                       "mode 03h", "end launcher"}));
        EXPECT_EQ(read_file(dir + "/stderr.txt"), "");   // no vector left behind
    }
}

TEST_F(LauncherRunTest, NPathHoldsTheBlackScreenFor128RetracesAndEndsRightAfterTheViewer) {
    ASSERT_EQ(run("0.5 tap n\n"), 0);
    auto ev = events();
    // The size must be right before the fixed indices below are used, hence an ASSERT.
    ASSERT_EQ(ev.size(), 8u);
    const Event &mode13 = ev[1], &title = ev[2], &viewer_end = ev[5], &mode03 = ev[6];
    // The N key goes down at 0.5 s; the mode is set as soon as its make code is in.
    EXPECT_NEAR(mode13.t, 0.5, 0.002);
    EXPECT_EQ(title.frames_before, 128u);
    // The hold in frame times: 128 frames are about 1.83 s. Counting may begin partway through a
    // frame, so one frame is allowed either way.
    double held = (title.t - mode13.t) / frame_s;
    EXPECT_GT(held, 127.0);
    EXPECT_LT(held, 129.0);
    // No closing fade: text mode at once.
    EXPECT_EQ(mode03.frames_before, 0u);
    // Both events must carry the same time, so even a single frame of waiting after the viewer
    // would fail.
    EXPECT_DOUBLE_EQ(mode03.t, viewer_end.t);
}

TEST_F(LauncherRunTest, MissingProgramIsSkippedSilentlyAndTheOtherRuns) {
    for (const char* missing : {"kvn_px27.003", "kvn_px27.000"}) {
        SCOPED_TRACE(missing);
        unlink((dir + "/" + missing).c_str());
        const std::string present = std::string(missing) == "kvn_px27.003" ? "kvn_px27.000" : "kvn_px27.003";
        ASSERT_EQ(run("0.5 tap n\n"), 0);
        std::string text = console();
        ASSERT_EQ(text.substr(0, greeting.size()), greeting);
        expect_rest_of_console(text.substr(greeting.size()), probe_line(present));
        std::vector<std::string> expected = {"start launcher", "mode 13h"};
        if (present == "kvn_px27.003") {
            // The failure is logged where the program would have started, with no end event. The 2
            // is the DOS error code for a file that was not found.
            expected.insert(expected.end(), {"start kvn_px27.003", "end kvn_px27.003", "exec-failed kvn_px27.000 2"});
        } else {
            expected.insert(expected.end(), {"exec-failed kvn_px27.003 2", "start kvn_px27.000", "end kvn_px27.000"});
        }
        expected.insert(expected.end(), {"mode 03h", "end launcher"});
        EXPECT_EQ(names(events()), expected);
        // Puts the link back; without it the second pass would run with both programs missing.
        link(PROBE_IMAGES "/" + std::string(missing), missing);
    }
}

TEST_F(LauncherRunTest, ConsoleHoldsTheSmallSquareAsUnicode) {
    ASSERT_EQ(run("0.5 tap n\n"), 0);
    // The other tests build their expected text with the same map and pass whatever it holds; this
    // one pins the character to U+25A0, so it needs the real map.
    if (pc::cp437_to_unicode(0xFE) != 0x25A0) GTEST_SKIP() << "the PC has no code page 437 map yet";
    std::string text = console();
    EXPECT_NE(text.find(std::string(16, ' ') + "\u25A0 female and good looking\n\r"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - closing_after_first_line("\u25A0").size()), closing_after_first_line("\u25A0"));
}

TEST_F(LauncherRunTest, ClosingScreenShowsTheTextRowsOnly) {
    ASSERT_EQ(run("0.5 tap n\n"), 0);
    const unsigned char* a = pc::text_font_glyph('A');
    bool font = false;
    // A glyph for A with all 16 rows blank means that there is no font, and then no text row could
    // light up.
    for (int i = 0; i < 16; ++i) font |= a[i] != 0;
    if (!font) GTEST_SKIP() << "the PC has no text font yet";
    test_support::Png shot = test_support::read_png(dir + "/out/last.png");
    // 80 columns of 9 dots by 25 rows of 16 lines.
    ASSERT_EQ(shot.width, 720);
    ASSERT_EQ(shot.height, 400);
    auto row_lit = [&](int row) {
        int lit = 0;
        for (int y = row * 16; y < row * 16 + 16; ++y)
            for (int x = 0; x < 720; ++x) lit += shot.at(x, y)[0] > 64;
        return lit;
    };
    // Text rows 0, 2, 4 to 7 hold the closing text; the cursor waits on row 9.
    for (int row = 0; row < 25; ++row) {
        SCOPED_TRACE(row);
        // The rows follow from the line ends: the first line is on row 0, "Contact us" on row 2,
        // the four squares on rows 4 to 7, and the last two line ends put the cursor on row 9.
        // That row is left unchecked because the cursor may light it.
        bool text_row = row == 0 || row == 2 || (row >= 4 && row <= 7);
        if (text_row) {
            EXPECT_GT(row_lit(row), 200);
        } else if (row != 9) {
            EXPECT_EQ(row_lit(row), 0);
        }
    }
}

}  // namespace
