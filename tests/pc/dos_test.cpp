// DOS: EXEC and terminate, files of the current directory, the memory arena.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "dos.h"
#include "event_log.h"
#include "machine.h"
#include "pc.h"

namespace {

// mkdtemp returns a pointer into the local array; the conversion to std::string copies the name
// before the array goes.
std::string make_folder() {
    char tmpl[] = "/tmp/pcdosXXXXXX";
    return mkdtemp(tmpl);
}

// The temporary stream is closed at the end of the statement, so the bytes are in the file when
// the function returns.
void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// dir stands before m because members are initialised in the order they are declared, and the
// machine's configuration takes the folder. Every test gets a new machine, so console text, log
// and memory start afresh.
struct DosTest : ::testing::Test {
    std::string dir = make_folder();
    pc::Machine m{pc::MachineConfig{dir, false, 0x220}};
    pc::VirtualTimeHost host;
    void SetUp() override {
        m.set_host(&host);
        // Keeps the programs' text out of the test's own output; console() still collects it.
        m.dos().set_echo(false);
        for (const char* image : {"testprog", "hookprog", "countprog", "tailprog"})
            symlink((std::string(TEST_IMAGES) + "/" + image).c_str(), (dir + "/" + image).c_str());
    }
    void TearDown() override { std::system(("rm -rf " + dir).c_str()); }
    // The least a program can be started with: a command tail of length 0, and the two default
    // FCBs at 5Ch and 6Ch of the current PSP. The tail is static so that its bytes outlive this
    // call.
    static pc::dos::ExecBlock block() {
        static const uint8_t tail[] = {0, ' ', 0x0D, 0};
        return pc::dos::ExecBlock{0, tail, pc::FarPtr{0x5C, pc::dos::psp()}, pc::FarPtr{0x6C, pc::dos::psp()}};
    }
};

// hookprog terminates several calls deep and never returns from its entry, with int 9 taken over
// and a block still allocated. exec has to return here all the same and undo both.
TEST_F(DosTest, ExecRunsTheImageAndTerminateUnwindsFromDeepInside) {
    pc::FarPtr kbd = pc::dos::get_vector(9);
    uint16_t free_before = m.dos().largest_free();
    pc::dos::Result r = pc::dos::exec("HOOKPROG ", block());   // any case, a trailing blank
    EXPECT_FALSE(r.carry);
    EXPECT_EQ(m.dos().console(), "hooked");
    // The vector it left on its unloaded code is put back; its memory is freed.
    EXPECT_EQ(pc::dos::get_vector(9), kbd);
    EXPECT_EQ(m.dos().largest_free(), free_before);
    auto lines = m.log().lines();
    // Stops the test before lines[1] could reach past the end of a short log.
    ASSERT_GE(lines.size(), 4u);
    EXPECT_NE(lines[1].find("start hookprog"), std::string::npos);
    EXPECT_NE(lines.back().find("end hookprog"), std::string::npos);
}

// countprog counts its runs in its own data and prints stale once the count passes 1. Both runs
// are on the same machine, so data kept from the first would show in the second.
TEST_F(DosTest, EveryRunStartsFromTheImagesInitialData) {
    EXPECT_FALSE(pc::dos::exec("countprog", block()).carry);
    EXPECT_FALSE(pc::dos::exec("countprog", block()).carry);
    EXPECT_EQ(m.dos().console(), "freshfresh");
}

TEST_F(DosTest, ExecOfAMissingOrBrokenImageFailsAndChangesNothing) {
    write_file(dir + "/notaprog", "this is not a program image");
    uint16_t free_before = m.dos().largest_free();
    std::vector<pc::FarPtr> vectors;
    // All 256 vectors are kept, since a failed start may leave none of them changed.
    for (int v = 0; v < 256; ++v) vectors.push_back(pc::dos::get_vector(uint8_t(v)));
    struct Case {
        const char* name;
        uint16_t code;
    } cases[] = {{"missing", pc::dos::file_not_found}, {"notaprog", pc::dos::bad_format},
                 {"../testprog", pc::dos::path_not_found}, {"/bin/true", pc::dos::path_not_found}};
    // The first two names are plain, and fail for a missing file and for bad contents. The last
    // two are refused for their form, though ../testprog and /bin/true look like paths to
    // programs.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pc::dos::Result r = pc::dos::exec(c.name, block());
        EXPECT_TRUE(r.carry);
        EXPECT_EQ(r.ax, c.code);
    }
    EXPECT_EQ(m.dos().largest_free(), free_before);
    for (int v = 0; v < 256; ++v) EXPECT_EQ(pc::dos::get_vector(uint8_t(v)), vectors[v]);
    // The log names the program and the DOS error, 2 for a file that is not found.
    EXPECT_NE(m.log().text().find("exec-failed missing 2"), std::string::npos);
}

TEST_F(DosTest, ChildGetsTheCommandTailAndTheFcbCopies) {
    // 16 paragraphs are 256 bytes, room for both FCBs at offsets 0 and 10h. Each gets a different
    // first byte, so a mix-up would show.
    pc::dos::AllocResult a = pc::dos::alloc(16);
    ASSERT_FALSE(a.carry);
    pc::pokeb(a.segment, 0, 0xA5);
    pc::pokeb(a.segment, 0x10, 0x3C);
    // The leading count covers the three letters but not the carriage return behind them.
    static const uint8_t tail[] = {3, 'a', 'b', 'c', 0x0D};
    pc::dos::ExecBlock b{0, tail, pc::FarPtr{0, a.segment}, pc::FarPtr{0x10, a.segment}};
    EXPECT_FALSE(pc::dos::exec("tailprog", b).carry);
    // The count, the tail in brackets, then the two marker bytes A5 and 3C in hex, first FCB
    // first.
    EXPECT_EQ(m.dos().console(), "3[abc]A53Cr");
}

// The file has 10 bytes. From position 4 a read of 16 gets the 6 that are left and is no error;
// the next one gets 0, which is how a program sees the end. Origin 2 counts from the end: 10 - 3 =
// 7.
TEST_F(DosTest, FilesAreFoundCaseInsensitivelyAndReadShortAtTheEnd) {
    write_file(dir + "/Data.Bin", std::string("0123456789", 10));
    pc::dos::Result h = pc::dos::open("dAtA.bIn", 0);
    ASSERT_FALSE(h.carry);
    uint8_t buf[16] = {};
    EXPECT_EQ(pc::dos::seek(h.ax, 0, 4).position, 4u);
    pc::dos::Result r = pc::dos::read(h.ax, buf, 16);
    EXPECT_FALSE(r.carry);
    EXPECT_EQ(r.ax, 6);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 6), "456789");
    EXPECT_EQ(pc::dos::read(h.ax, buf, 16).ax, 0);
    EXPECT_EQ(pc::dos::seek(h.ax, 2, -3).position, 7u);
    EXPECT_FALSE(pc::dos::close(h.ax).carry);
    // The handle is gone after the first close, so a second one has to fail.
    EXPECT_TRUE(pc::dos::close(h.ax).carry);
}

TEST_F(DosTest, ReadFarStaysInsideTheSegment) {
    write_file(dir + "/abc", "ABCDEFGH");
    pc::dos::Result h = pc::dos::open("abc", 0);
    // 1000h paragraphs are 64 KB, a whole segment, so every offset the read can touch belongs to
    // this block.
    pc::dos::AllocResult a = pc::dos::alloc(0x1000);
    ASSERT_FALSE(a.carry);
    // Four bytes from FFFEh go to FFFEh, FFFFh, 0 and 1. A plain pointer would run on into the
    // memory behind the block.
    pc::dos::Result r = pc::dos::read_far(h.ax, pc::FarPtr{0xFFFE, a.segment}, 4);
    EXPECT_EQ(r.ax, 4);
    EXPECT_EQ(pc::peekb(a.segment, 0xFFFE), 'A');
    EXPECT_EQ(pc::peekb(a.segment, 0xFFFF), 'B');
    EXPECT_EQ(pc::peekb(a.segment, 0x0000), 'C');   // the offset wraps within the segment
}

TEST_F(DosTest, OpenRefusesNamesOutsideTheFolderAndHonoursReadOnly) {
    write_file(dir + "/ro.dat", "x");
    // Root can open the file for writing whatever its mode bits say, so in a run as root the
    // refusal has to come from DOS looking at the bits.
    chmod((dir + "/ro.dat").c_str(), 0444);
    EXPECT_FALSE(pc::dos::open("ro.dat", 0).carry);
    // The low bits of the mode are the access, here 2 for reading and writing; the higher ones are
    // sharing and inheritance and must not hide it.
    pc::dos::Result rw = pc::dos::open("ro.dat", 0xC2);
    EXPECT_TRUE(rw.carry);
    EXPECT_EQ(rw.ax, pc::dos::access_denied);
    // Each name is refused for its form, before it matters whether a file is there: ro.dat exists,
    // yet c:ro.dat is path_not_found. A plain name without a file gets file_not_found instead.
    for (const char* name : {"../etc/passwd", "/etc/passwd", "sub\\x", "c:ro.dat", "..", ""}) {
        SCOPED_TRACE(name);
        pc::dos::Result r = pc::dos::open(name, 0);
        EXPECT_TRUE(r.carry);
        EXPECT_EQ(r.ax, pc::dos::path_not_found);
    }
    EXPECT_EQ(pc::dos::open("nothere", 0).ax, pc::dos::file_not_found);
}

TEST_F(DosTest, AMemoryFileIsReadOnlyAndHidesTheFolderFileOfItsName) {
    // The file on disk has other bytes, so what is read tells which of the two was opened.
    write_file(dir + "/song.mod", "on disk");
    const uint8_t bytes[] = {'i', 'n', ' ', 'm', 'e', 'm'};
    m.dos().set_memory_file("song.mod", bytes, sizeof bytes);
    pc::dos::Result h = pc::dos::open("SONG.MOD", 0);
    ASSERT_FALSE(h.carry);
    uint8_t buf[16] = {};
    EXPECT_EQ(pc::dos::read(h.ax, buf, 16).ax, 6);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 6), "in mem");
    EXPECT_EQ(pc::dos::seek(h.ax, 0, 3).position, 3u);
    EXPECT_EQ(pc::dos::read(h.ax, buf, 16).ax, 3);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 3), "mem");
    EXPECT_FALSE(pc::dos::close(h.ax).carry);
    // Mode 2 asks for writing too, which a memory file refuses even though the disk file of that
    // name could be written.
    EXPECT_EQ(pc::dos::open("song.mod", 2).ax, pc::dos::access_denied);
    // Without bytes it is an empty file.
    m.dos().set_memory_file("song.mod", nullptr, 0);
    h = pc::dos::open("song.mod", 0);
    ASSERT_FALSE(h.carry);
    EXPECT_EQ(pc::dos::read(h.ax, buf, 16).ax, 0);
    EXPECT_FALSE(pc::dos::close(h.ax).carry);
}

TEST_F(DosTest, RefusedAllocationNamesTheLargestFreeBlock) {
    uint16_t largest = m.dos().largest_free();
    pc::dos::AllocResult a = pc::dos::alloc(0x1000);
    ASSERT_FALSE(a.carry);
    // FFFFh paragraphs are almost 1 MB, more than the arena can ever hold.
    pc::dos::AllocResult too_big = pc::dos::alloc(0xFFFF);
    EXPECT_TRUE(too_big.carry);
    EXPECT_EQ(too_big.error, pc::dos::insufficient_memory);
    // The block took its 1000h paragraphs and one more for its control block.
    EXPECT_EQ(too_big.largest, largest - 0x1001);
    // Freed blocks merge again.
    EXPECT_FALSE(pc::dos::free(a.segment).carry);
    EXPECT_EQ(m.dos().largest_free(), largest);
    // A block already freed and a segment that was never handed out are both refused.
    EXPECT_TRUE(pc::dos::free(a.segment).carry);
    EXPECT_TRUE(pc::dos::free(0x1234).carry);
}

// Three blocks in a row are freed in the order a, c, b, so that the last one has free memory on
// both sides.
TEST_F(DosTest, FreedBlocksMergeWithBothNeighboursAndADamagedChainIsRefused) {
    uint16_t largest = m.dos().largest_free();
    pc::dos::AllocResult a = pc::dos::alloc(0x100), b = pc::dos::alloc(0x100), c = pc::dos::alloc(0x100);
    ASSERT_FALSE(a.carry || b.carry || c.carry);
    EXPECT_EQ(b.segment, a.segment + 0x101);   // each block behind its control block
    EXPECT_FALSE(pc::dos::free(a.segment).carry);
    EXPECT_FALSE(pc::dos::free(c.segment).carry);
    // The hole left by a is free but cut off from the rest by b, so the largest block still lacks
    // the 101h paragraphs of each.
    EXPECT_EQ(m.dos().largest_free(), largest - 2 * 0x101);   // c went back to the free rest
    EXPECT_FALSE(pc::dos::free(b.segment).carry);              // and b joins a before it and the rest after
    EXPECT_EQ(m.dos().largest_free(), largest);
    EXPECT_EQ(pc::dos::free(b.segment).ax, pc::dos::invalid_block);

    pc::dos::AllocResult d = pc::dos::alloc(0x10);
    // The control block is the paragraph before the segment, and its first byte marks it as a link
    // of the chain. Any other value there breaks the chain.
    uint8_t kind = pc::peekb(uint16_t(d.segment - 1), 0);
    pc::pokeb(uint16_t(d.segment - 1), 0, 'X');
    EXPECT_EQ(pc::dos::alloc(0x10).error, pc::dos::arena_trashed);
    EXPECT_EQ(pc::dos::free(d.segment).ax, pc::dos::arena_trashed);
    EXPECT_EQ(m.dos().largest_free(), 0);
    // With the byte put back everything works again, which shows that the refused calls changed
    // nothing.
    pc::pokeb(uint16_t(d.segment - 1), 0, kind);
    EXPECT_FALSE(pc::dos::free(d.segment).carry);
    EXPECT_EQ(m.dos().largest_free(), largest);
}

TEST_F(DosTest, PrintGoesToTheScreenAndAsUtf8ToTheConsole) {
    // Byte FEh is a small square in code page 437 and three bytes in UTF-8. The dollar sign ends
    // the text and is not printed.
    pc::dos::print("A\xFE\n\rB$not printed");
    EXPECT_EQ(m.dos().console(), "A\xE2\x96\xA0\n\rB");
    EXPECT_EQ(pc::peekb(0xB800, 0), 'A');
    EXPECT_EQ(pc::peekb(0xB800, 2), 0xFE);
    // A row is 80 cells of two bytes, character and attribute, so offset 160 is the first cell of
    // the second row.
    EXPECT_EQ(pc::peekb(0xB800, 160), 'B');
}

// The terminal's copy: one host line end for CR and LF in either order, a line break where a mode set
// cleared the screen; the console keeps what DOS printed.
TEST_F(DosTest, TheTerminalCopyHasTheHostsLineEnds) {
    // In the second case CR LF CR before the words makes one line end, and the two LF CR pairs
    // behind them make two.
    struct Case {
        const char* text;
        bool mode_set_after_first_line;
        const char* terminal;
    } cases[] = {
        {"one\n\rtwo\r\nthree\n$", false, "one\ntwo\nthree\n"},
        {"\r\n\rafter blank lines\n\r\n\r$", false, "\nafter blank lines\n\n"},
        {"abc\rX\n$", false, "abc\rX\n"},   // a lone CR goes back over the line, as on screen
        {"220h$", true, "220h\nThat was it\n"},
    };
    m.dos().set_echo(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The console keeps growing from case to case, so the check needs what was there before.
        std::string console = m.dos().console();
        testing::internal::CaptureStdout();
        pc::dos::print(c.text);
        // The text has no line end of its own. Going to graphics and back clears the screen, and
        // the terminal's copy gets a line break in its place.
        if (c.mode_set_after_first_line) {
            pc::bios::set_video_mode(0x13);
            pc::bios::set_video_mode(0x03);
            pc::dos::print("That was it\n\r$");
        }
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.terminal);
        if (!c.mode_set_after_first_line) {
            std::string printed = c.text;
            // Everything but the closing dollar sign, with CR and LF as they were printed.
            EXPECT_EQ(m.dos().console(), console + printed.substr(0, printed.size() - 1));
        }
    }
}

}  // namespace
