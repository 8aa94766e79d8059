// The `pc` command and modrender given what users get wrong: each case's exit status and message, and
// an earlier recording in the output folder left byte for byte as it was.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "../support/run_output.h"

namespace {

namespace fs = std::filesystem;
using test_support::read_file;

// Single quotes stop the shell from reading anything inside them. A quote in the word itself
// closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'. An empty
// word comes out as '' and so still reaches the command as an argument, which the cases with an
// empty --out and --keys need.
std::string shell_word(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Every file and folder under a folder, hidden ones too, with the files' bytes.
std::map<std::string, std::string> snapshot(const std::string& top) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(top)) {
        // fs::relative resolves symbolic links, so the link testprog is entered under the path of
        // its target as seen from top, not under its own name.
        std::string name = fs::relative(e.path(), top).string();
        // A folder has no bytes, so a fixed text stands for it; an empty folder that appears or
        // goes is then a difference too.
        files[name] = e.is_directory() ? "<folder>" : read_file(e.path().string());
    }
    return files;
}

// libpc.so is looked for beside the command; SetUp links it as libprog, a library that loads but
// is no program.
std::string command_folder() { return fs::path(PC_COMMAND).parent_path().string(); }

// What one command left behind: its exit status, or -1 if the shell did not exit normally, and
// both output streams in full. A command stopped by the time limit shows timeout's own status,
// 124.
struct Outcome {
    int status;
    std::string out, err;
};

// Each test gets a fresh tree. The captured output goes to top and not to dir, because the tests
// compare snapshots of dir and every run rewrites stdout.txt and stderr.txt.
struct CliTest : ::testing::Test {
    std::string top, dir;   // dir: the current directory of the commands; top holds it and their output
    void SetUp() override {
        // mkdtemp writes the name it chose over the X's, so the template has to be a writable
        // array.
        char tmpl[] = "/tmp/pccliXXXXXX";
        top = mkdtemp(tmpl);
        dir = top + "/work";
        mkdir(dir.c_str(), 0777);
        // pc takes only plain names of its current directory, so the program needs an entry here.
        symlink((std::string(TEST_IMAGES) + "/testprog").c_str(), (dir + "/testprog").c_str());
        symlink((command_folder() + "/libpc.so").c_str(), (dir + "/libprog").c_str());   // no program_entry
        // 65 bytes with the line end, one more than a 64-bit ELF header: the loader gets as far as
        // finding the header invalid instead of calling the file too short.
        std::ofstream(dir + "/notaprog") << "this is not a program image, though long enough to have a header\n";
        std::ofstream(dir + "/keys.txt") << "0.5 down esc\n";
        std::ofstream(dir + "/bad.txt") << "0.5 tap a\n1.0 press esc\n";
        // The modrender cases name this file as their output; its bytes are in the snapshot, so a
        // render that opened it before checking its arguments would show.
        std::ofstream(dir + "/earlier.wav") << "an earlier rendering";
        mkdir((dir + "/keys.d").c_str(), 0777);
    }
    void TearDown() override { std::system(("rm -rf " + top).c_str()); }

    // A command in the current directory; one that runs away (a render without end) is stopped.
    Outcome run(const std::string& command, const std::vector<std::string>& args) {
        // Only the folder and the arguments are quoted. The command goes in as it stands and has
        // to be a single word to the shell.
        std::string cmd = "cd " + shell_word(dir) + " && timeout 60 " + command;
        for (const std::string& a : args) cmd += " " + shell_word(a);
        // Each run overwrites both files, so they are read into the Outcome before the next one
        // starts.
        cmd += " >" + top + "/stdout.txt 2>" + top + "/stderr.txt";
        int status = std::system(cmd.c_str());
        // system gives a wait status, not an exit status; the macros take it apart.
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_file(top + "/stdout.txt"),
                read_file(top + "/stderr.txt")};
    }
    Outcome pc(const std::vector<std::string>& args) { return run(PC_COMMAND, args); }
    // A recording of the test program into a folder of the current directory.
    void record(const std::string& out, std::vector<std::string> more = {}) {
        // The key script presses Esc at 0.5 s, which ends the program by itself with status 0. The
        // program's name goes last, behind any further options.
        std::vector<std::string> args = {"--headless", "--keys", "keys.txt", "--out", out, "--shot", "10"};
        args.insert(args.end(), more.begin(), more.end());
        args.push_back("testprog");
        Outcome r = pc(args);
        // A failed ASSERT leaves only this helper; the calling test runs on with the failure
        // noted.
        ASSERT_EQ(r.status, 0) << r.err;
    }
};

// Each part of message has to occur somewhere in stderr; their order is not checked.
struct Case {
    const char* what;
    bool modrender;
    std::vector<std::string> args;
    int status;
    std::vector<std::string> message;   // parts of stderr
};

// All cases run in the same folder after a single recording. Most pc cases name that recording, R,
// as their output, so a run that cleared or opened its output too early would change the snapshot.
TEST_F(CliTest, BadInputGetsItsStatusAndMessageAndTouchesNothing) {
    const std::string module = std::string(SHOW_DIR) + "/kvn_px27.001";
    // The statuses tell the kinds of failure apart: 2 for bad arguments, a program that does not
    // load or keys that cannot be read, 5 for an output folder that cannot be made, and 1 for a
    // module modrender cannot load. Values such as nan, inf, 1e3, '+5' and ' -5' are here because
    // the number parsers of the C library accept them. 1000001 and 86401 lie just one past their
    // bounds.
    const Case cases[] = {
        {"a mistyped program", false, {"--headless", "--out", "R", "lancher"}, 2,
         {"pc: cannot load lancher: not found (DOS error 2)\n"}},
        {"a file that is no program image", false, {"--headless", "--out", "R", "notaprog"}, 2,
         {"pc: cannot load notaprog: not a program image (", "invalid ELF header", "(DOS error 11)\n"}},
        {"a library without a program entry", false, {"--headless", "--out", "R", "libprog"}, 2,
         {"pc: cannot load libprog: not a program image (it has no program_entry) (DOS error 11)\n"}},
        {"a program named by a path", false, {"--headless", "--out", "R", "../work/testprog"}, 2,
         {"pc: cannot load ../work/testprog: not a plain file name of the current directory (DOS error 3)\n"}},
        {"a mistyped program in a window", false, {"lancher"}, 2, {"pc: cannot load lancher: not found"}},
        {"--keys naming a folder", false, {"--headless", "--out", "R", "--keys", "keys.d", "testprog"}, 2,
         {"pc: cannot read keys.d: Is a directory\n"}},
        {"--keys naming no file", false, {"--headless", "--out", "R", "--keys", "nokeys.txt", "testprog"}, 2,
         {"pc: cannot read nokeys.txt: No such file or directory\n"}},
        {"a bad key script line", false, {"--headless", "--out", "R", "--keys", "bad.txt", "testprog"}, 2,
         {"pc: bad.txt: line 2: unknown action 'press'\n"}},
        {"--shot with a plus", false, {"--headless", "--out", "R", "--shot", "+5", "testprog"}, 2,
         {"pc: bad --shot '+5' (a frame number, 0 to 999999999)\n", "usage: pc"}},
        {"--shot with a blank and a minus", false, {"--headless", "--out", "R", "--shot", " -5", "testprog"}, 2,
         {"pc: bad --shot ' -5'"}},
        {"--shot past the bound", false, {"--headless", "--out", "R", "--shot", "99999999999999999999999", "testprog"},
         2, {"pc: bad --shot '99999999999999999999999'"}},
        {"--shot-at nan", false, {"--headless", "--out", "R", "--shot-at", "nan", "testprog"}, 2,
         {"pc: bad --shot-at 'nan'"}},
        {"--shot-at with an exponent", false, {"--headless", "--out", "R", "--shot-at", "1e3", "testprog"}, 2,
         {"pc: bad --shot-at '1e3'"}},
        {"--shot-at past the bound", false, {"--headless", "--out", "R", "--shot-at", "1000001", "testprog"}, 2,
         {"pc: bad --shot-at '1000001' (seconds, 0 to 1000000)\n"}},
        {"--max-seconds 0", false, {"--headless", "--out", "R", "--max-seconds", "0", "testprog"}, 2,
         {"pc: bad --max-seconds '0'"}},
        {"--max-seconds inf", false, {"--headless", "--out", "R", "--max-seconds", "inf", "testprog"}, 2,
         {"pc: bad --max-seconds 'inf'"}},
        {"an empty --out", false, {"--headless", "--out", "", "testprog"}, 2, {"pc: --out needs a value\n"}},
        {"an empty --keys", false, {"--headless", "--keys", "", "testprog"}, 2, {"pc: --keys needs a value\n"}},
        {"--out naming a file", false, {"--headless", "--out", "keys.txt", "testprog"}, 5,
         {"pc: cannot make the output folder keys.txt: Not a directory\n"}},
        {"modrender --seconds nan", true, {"--seconds", "nan", module, "earlier.wav"}, 2,
         {"modrender: bad --seconds 'nan' (more than 0 and at most 86400)\n", "usage: modrender"}},
        {"modrender --seconds inf", true, {"--seconds", "inf", module, "earlier.wav"}, 2, {"bad --seconds 'inf'"}},
        {"modrender --seconds negative", true, {"--seconds", "-1", module, "earlier.wav"}, 2, {"bad --seconds '-1'"}},
        {"modrender --seconds 0", true, {"--seconds", "0", module, "earlier.wav"}, 2, {"bad --seconds '0'"}},
        {"modrender --seconds 1e12", true, {"--seconds", "1e12", module, "earlier.wav"}, 2, {"bad --seconds '1e12'"}},
        {"modrender past a day", true, {"--seconds", "86401", module, "earlier.wav"}, 2, {"bad --seconds '86401'"}},
        {"modrender --seconds without a value", true, {module, "earlier.wav", "--seconds"}, 2,
         {"modrender: --seconds needs a value\n"}},
        {"modrender of a module that is not there", true, {"--seconds", "1", "nomodule.mod", "earlier.wav"}, 1,
         {"modrender: cannot load nomodule.mod: cannot open it\n"}},
    };
    record("R");
    // Taken after the recording, so that R and its files are part of what must not change.
    const auto before = snapshot(dir);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Outcome r = c.modrender ? run(MODRENDER_COMMAND, c.args) : pc(c.args);
        EXPECT_EQ(r.status, c.status);
        for (const std::string& part : c.message) EXPECT_NE(r.err.find(part), std::string::npos) << r.err;
        // rfind with position 0 can match only at the very start, so this tests how stderr begins.
        EXPECT_EQ(r.err.rfind(c.modrender ? "modrender: " : "pc: ", 0), 0u) << r.err;   // the message comes first
        // Compared inside EXPECT_TRUE, since EXPECT_EQ would print the bytes of whole recordings
        // on a failure.
        EXPECT_TRUE(snapshot(dir) == before) << "the folder changed";
    }
}

// R first gets a recording of 2 s, stopped by the time bound with status 3, and then one that Esc
// ends at about 0.5 s. The same short run also goes into a new folder. If the two folders are
// equal, nothing of the longer run is left, such as the tail of its sound.
TEST_F(CliTest, ARunPutsItsOutputsInPlaceOfTheEarlierOnesAndLeavesNoTemporaryFiles) {
    // The earlier recording: longer, without keys, to the time bound.
    ASSERT_EQ(pc({"--headless", "--max-seconds", "2", "--out", "R", "--shot", "10", "testprog"}).status, 3);
    record("R");
    record("fresh");
    auto replaced = snapshot(dir + "/R"), fresh = snapshot(dir + "/fresh");
    EXPECT_EQ(replaced, fresh);
    // The exact count is what would give away a temporary file left in both folders.
    EXPECT_EQ(fresh.size(), 5u);   // audio.wav console.txt events.log last.png shot-000010.png
    EXPECT_NE(fresh["console.txt"].find("frames "), std::string::npos);
}

TEST_F(CliTest, ShotsTheRunNeverReachedAreNamed) {
    // One shot of each kind falls within the run and one far behind its end: frame 5 and 0.25 s
    // against frame 99999 and 500 s.
    Outcome r = pc({"--headless", "--keys", "keys.txt", "--out", "R", "--shot", "5", "--shot", "99999", "--shot-at",
                "0.25", "--shot-at", "500", "testprog"});
    // A shot that was missed is reported but does not make the run a failure.
    EXPECT_EQ(r.status, 0);
    // Esc at 0.5 s ends the program within a frame or two.
    EXPECT_NE(r.err.find("pc: no shot of frame 99999: the run ended after "), std::string::npos) << r.err;
    // Only the beginning of the time is compared, because the program ends at a frame shortly
    // after the key and not at exactly 0.5 s.
    EXPECT_NE(r.err.find("pc: no shot at 500 s: the run ended at 0.5"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2) << r.err;   // not the shots that were taken
    auto files = snapshot(dir + "/R");
    EXPECT_EQ(files.count("shot-000005.png"), 1u);
    EXPECT_EQ(files.size(), 6u);   // the two shots, audio.wav console.txt events.log last.png
}

// A small disk of its own: a tmpfs, which needs root (CI and this machine run tests as root).
struct FullDiskTest : CliTest {
    std::string disk;
    // TearDown runs even when SetUp skips the test, so it has to know whether there is a disk to
    // unmount.
    bool mounted = false;
    void SetUp() override {
        // The base class makes dir, and the mount point lies in it.
        CliTest::SetUp();
        disk = dir + "/disk";
        mkdir(disk.c_str(), 0777);
        if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=256k") != 0)
            GTEST_SKIP() << "cannot mount a small tmpfs to fill (" << std::strerror(errno) << "); runs as root only";
        mounted = true;
    }
    void TearDown() override {
        // This comes before the base class removes the tree, because a mount point in use cannot
        // be removed. MNT_DETACH takes the disk out of the tree even if something still has a file
        // open on it.
        if (mounted) umount2(disk.c_str(), MNT_DETACH);
        CliTest::TearDown();
    }
};

// A run of 0.2 s fits on the disk and is the earlier recording. The second run writes to the same
// folder and runs out of room in its sound.
TEST_F(FullDiskTest, TheRunStopsAtTheFirstFailedWriteAndTheEarlierRecordingStays) {
    ASSERT_EQ(pc({"--headless", "--max-seconds", "0.2", "--out", "disk/R", "--shot", "10", "testprog"}).status, 3);
    const auto before = snapshot(disk);
    // Without keys the program runs 10 s, and its sound does not fit.
    Outcome r = pc({"--headless", "--out", "disk/R", "testprog"});
    EXPECT_EQ(r.status, 5);
    EXPECT_NE(r.err.find("pc: cannot write disk/R/audio.wav: No space left on device\n"), std::string::npos) << r.err;
    // The program prints its frame count when it ends, so the missing word shows that it was
    // stopped on the way.
    EXPECT_EQ(r.out.find("frames"), std::string::npos) << "the program ran on to its end: " << r.out;
    // Equal snapshots mean both that the earlier files are whole and that the unfinished ones are
    // gone.
    EXPECT_TRUE(snapshot(disk) == before) << "the disk changed";
}

TEST_F(FullDiskTest, AnEventLogThatCannotBeWrittenIsAFailure) {
    record("probe");
    // The probe is written beside the small disk, not on it. The later run uses the same keys, so
    // its sound has the same size.
    uint64_t audio = fs::file_size(dir + "/probe/audio.wav");
    // Leave the disk room for exactly the sound.
    struct statvfs st;
    ASSERT_EQ(statvfs(disk.c_str(), &st), 0);
    // A tmpfs hands out whole pages, so the sound is rounded up to them: 100000 bytes with pages
    // of 4096 take 25 pages, 102400 bytes.
    uint64_t page = st.f_bsize, room = uint64_t(st.f_bavail) * page, sound = (audio + page - 1) / page * page;
    // The sizes are unsigned; without this check room - sound could wrap to a huge filler.
    ASSERT_GT(room, sound);
    std::ofstream(disk + "/filler", std::ios::binary) << std::string(room - sound, 'x');
    // The stream does not report a failed write by itself. A short filler would leave too much
    // room, and the log would then fit.
    ASSERT_EQ(fs::file_size(disk + "/filler"), room - sound);

    // The sound takes the last free pages, so the event log is the file that finds none.
    Outcome r = pc({"--headless", "--keys", "keys.txt", "--out", "disk/R", "testprog"});
    EXPECT_EQ(r.status, 5);
    EXPECT_NE(r.err.find("pc: cannot write disk/R/events.log: No space left on device\n"), std::string::npos) << r.err;
    // The folder the run made goes again with its temporary files.
    EXPECT_FALSE(fs::exists(disk + "/R"));
}

}  // namespace
