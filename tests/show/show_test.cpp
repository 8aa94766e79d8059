// The whole show headless with the autopilot: the order of events, the texts,
// the music against the pictures, repeatability, the N path, and damaged or
// missing input.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../support/png_read.h"
#include "../support/run_output.h"

namespace {

const std::string show = SHOW_DIR;
// SetUp links these into each test's folder. autopilot.keys is not among them and is read straight
// from the show's own folder.
const char* const show_files[] = {"launcher", "kvn_px27.000", "kvn_px27.001", "kvn_px27.002", "kvn_px27.003"};

using test_support::Event;
using test_support::read_file;

// Display lines are kept as events here, because the order check below looks for them.
std::vector<Event> events_of(const std::string& log) { return test_support::read_events(log); }

// The times of events by name (the first of each).
double time_of(const std::vector<Event>& ev, const std::string& what) {
    for (const Event& e : ev)
        if (e.what == what) return e.t;
    // No real event has a negative time, so -1 marks a name that never occurred.
    return -1;
}

// The WAV's samples (16-bit stereo, 44100 Hz) as mono magnitudes.
struct Wav {
    // Left and right alternate, so even indexes are left and odd ones right.
    std::vector<int16_t> s;
    // Root mean square over both sides between two times in seconds. The end is cut to the
    // recording, and an empty range gives 0.
    double rms(double from, double to) const {
        // Doubling after the cut to whole frames keeps the index even, on a left sample: 0.5 s is
        // frame 22050, index 44100.
        size_t a = size_t(std::max(0.0, from) * 44100) * 2, b = std::min(s.size(), size_t(to * 44100) * 2);
        double sum = 0;
        for (size_t i = a; i < b; ++i) sum += double(s[i]) * s[i];
        return b > a ? std::sqrt(sum / double(b - a)) : 0;
    }
    int peak(double from, double to) const {
        size_t a = size_t(std::max(0.0, from) * 44100) * 2, b = std::min(s.size(), size_t(to * 44100) * 2);
        int p = 0;
        for (size_t i = a; i < b; ++i) p = std::max(p, std::abs(int(s[i])));
        return p;
    }
    double seconds() const { return double(s.size()) / 2 / 44100; }
    // The mean of one side (0 left, 1 right) over the whole recording.
    double mean(int side) const {
        // The samples keep their sign here, so an ordinary wave cancels out and only a constant
        // offset remains.
        double sum = 0;
        for (size_t i = size_t(side); i < s.size(); i += 2) sum += s[i];
        return s.empty() ? 0 : sum / double(s.size() / 2);
    }
};

// The header is taken to be 44 bytes and is not parsed. A missing or shorter file gives an empty
// recording, whose peak, rms and length are all 0.
Wav read_wav(const std::string& path) {
    std::string b = read_file(path);
    Wav w;
    if (b.size() < 44) return w;
    w.s.resize((b.size() - 44) / 2);
    std::memcpy(w.s.data(), b.data() + 44, w.s.size() * 2);
    return w;
}

// Collects T from the lines "# shot T ..." of the key script. T stays text, so it reaches
// --shot-at exactly as written there.
std::vector<std::string> shot_times() {
    std::vector<std::string> times;
    std::istringstream in(read_file(show + "/autopilot.keys"));
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("# shot ", 0) == 0) {
            std::istringstream f(line.substr(7));
            std::string t;
            f >> t;
            times.push_back(t);
        }
    return times;
}

// Names starting with a dot are left out, and a folder that cannot be opened gives an empty list.
// Sorting matters because readdir promises no order, while the tests compare lists and pick shots
// by position.
std::vector<std::string> list(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') names.push_back(e->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

struct ShowTest : ::testing::Test {
    std::string dir;   // the show's folder: DOS's current directory
    std::string io;    // key scripts and error output, kept out of the show's folder
    void SetUp() override {
        char tmpl[] = "/tmp/pcshowXXXXXX";
        dir = mkdtemp(tmpl);
        io = dir + ".io";
        mkdir(io.c_str(), 0777);
        // These are links, not copies: writing through one would change the show's real file.
        // Tests that damage a file have to remove the link first, as replace() does.
        for (const char* f : show_files) symlink((show + "/" + f).c_str(), (dir + "/" + f).c_str());
    }
    // rm deletes the links themselves, so the real show files stay.
    void TearDown() override { std::system(("chmod -R u+w " + dir + "; rm -rf " + dir + " " + io).c_str()); }

    // Runs the launcher with `dir` as the current directory, so the outputs land in dir/<out>.
    // Returns the exit code, or -1 if the command did not exit normally.
    int run(const std::string& keys, const std::string& out, bool shots = false) {
        // The stream is a temporary, closed at the end of this statement, so the script is
        // complete on disk before the command starts.
        std::ofstream(io + "/" + out + ".keys") << keys;
        std::string args = " --headless --max-seconds 400 --keys " + io + "/" + out + ".keys --out " + out;
        if (shots)
            for (const auto& t : shot_times()) args += " --shot-at " + t;
        // Error output goes to `io`. In `dir` it would count as a stray file when the damage test
        // lists what a run added.
        std::string cmd = "cd " + dir + " && " PC_COMMAND + args + " launcher >/dev/null 2>" + io + "/" + out + ".err";
        int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // A missing file reads as an empty string, so a lost output shows up as a failed comparison.
    std::string out(const std::string& run, const std::string& file) { return read_file(dir + "/" + run + "/" + file); }
    std::string errors(const std::string& run) { return read_file(io + "/" + run + ".err"); }
    void replace(const std::string& name, const std::string& bytes) {
        // Without the unlink, the stream below would follow the link and overwrite the real show
        // file.
        unlink((dir + "/" + name).c_str());
        std::ofstream(dir + "/" + name, std::ios::binary) << bytes;
    }
};

const std::string greeting =
    "\n\rKORVEN are proud to present <<<PX27 Report>>>\n\r\n\rDo you have a GUS? [Y/N]: ";
const std::string closing_tail =
    "\n\r"
    "Contact us if you are either:         \n\r"
    "\n\r"
    "                \u25A0 female and good looking\n\r"
    "                \u25A0 a good european coder and want to join\n\r"
    "                \u25A0 a talented european swapper and want to join\n\r"
    "                \u25A0 bored and feel like dropping us a line :)\n\r"
    "\n\r";

std::string autopilot() { return read_file(show + "/autopilot.keys"); }

TEST_F(ShowTest, AutopilotTourRunsTheWholeShowInOrder) {
    ASSERT_EQ(run(autopilot(), "a", true), 0) << errors("a");
    std::vector<Event> ev = events_of(out("a", "events.log"));
    std::vector<std::string> order = {"start launcher", "mode 13h", "start kvn_px27.003", "mode 13h",
                                      "mode 13h", "display 360x480 59.98", "end kvn_px27.003",
                                      "start kvn_px27.000", "mode 13h", "display 376x400 68.56",
                                      "end kvn_px27.000", "mode 03h", "end launcher"};
    // Finds `order` as a subsequence: `at` moves on only when the next expected event turns up, so
    // other events may lie between. The first "mode 13h" is used up before "start kvn_px27.003",
    // and two more must follow it. At the end `at` points to the first event not found.
    size_t at = 0;
    for (const Event& e : ev)
        if (at < order.size() && e.what == order[at]) ++at;
    EXPECT_EQ(at, order.size()) << "missing or out of order: " << (at < order.size() ? order[at] : "");
    for (const Event& e : ev) EXPECT_EQ(e.what.find("exec-failed"), std::string::npos) << e.what;

    // The dialogue and the closing text, byte-true.
    std::string console = out("a", "console.txt");
    std::string dialogue = greeting + "Y\n\rPort Address? 210h-260h [1-6]: 220h";
    EXPECT_EQ(console.substr(0, dialogue.size()), dialogue);
    // Stops a short console from making the subtraction below wrap around.
    ASSERT_GE(console.size(), closing_tail.size());
    EXPECT_EQ(console.substr(console.size() - closing_tail.size()), closing_tail);
    // What lies between the dialogue and the closing tail. It is checked only for the two names
    // and a final line end, not byte for byte.
    std::string first = console.substr(dialogue.size(), console.size() - dialogue.size() - closing_tail.size());
    EXPECT_NE(first.find("KORVEN"), std::string::npos);
    EXPECT_NE(first.find("PX27"), std::string::npos);
    EXPECT_EQ(first.substr(first.size() - 2), "\n\r");

    // Every shot the autopilot names was taken, and each page's photo is that page's record.
    std::vector<std::string> shots;
    // The prefix leaves out last.png. As the list is sorted by name, shots[1] is the title and the
    // 22 pages start at shots[2].
    for (const auto& f : list(dir + "/a"))
        if (f.rfind("shot-", 0) == 0) shots.push_back(f);
    ASSERT_EQ(shots.size(), shot_times().size());
    std::string photos = read_file(show + "/kvn_px27.002");
    // One record per page: 768 palette bytes, then 320 * 200 = 64000 pixels, 64768 in all.
    ASSERT_EQ(photos.size(), 22u * 64768);
    for (int page = 0; page < 22; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        test_support::Png png = test_support::read_png(dir + "/a/" + shots[2 + page]);
        ASSERT_EQ(png.width, 376);
        ASSERT_EQ(png.height, 400);
        const uint8_t* rec = reinterpret_cast<const uint8_t*>(photos.data()) + size_t(page) * 64768;
        int wrong = 0;
        // Samples 29 rows of 64 pixels. Steps of 5 let x take every remainder modulo 4, so no
        // column of a four-pixel group is missed.
        for (int y = 0; y < 200; y += 7)
            for (int x = 0; x < 320; x += 5) {
                // The pixel byte picks a palette entry of three 6-bit components.
                const uint8_t* pal = rec + rec[768 + y * 320 + x] * 3;
                // The photo's top left corner is at (28, 88) on the 376x400 screen, which leaves
                // 28 columns on either side.
                const uint8_t* px = png.at(28 + x, 88 + y);
                // One step of difference is allowed for rounding: component 32 scales to 129.52,
                // which is cut to 129 here but would round to 130.
                for (int c = 0; c < 3; ++c)
                    if (std::abs(int(px[c]) - int(pal[c] * 255 / 63)) > 1) ++wrong;
            }
        EXPECT_EQ(wrong, 0);
    }
    test_support::Png title = test_support::read_png(dir + "/a/" + shots[1]);
    EXPECT_EQ(title.width, 360);
    EXPECT_EQ(title.height, 480);
    // last.png is 720 pixels wide, unlike the graphics screens, since the show ends in text mode.
    test_support::Png closing = test_support::read_png(dir + "/a/last.png");
    EXPECT_EQ(closing.width, 720);

    // The music: silent at first, rising over the fade-in, playing under both programs, falling to
    // silence with the closing fade.
    Wav wav = read_wav(dir + "/a/audio.wav");
    double title_start = time_of(ev, "start kvn_px27.003"), viewer_start = time_of(ev, "start kvn_px27.000");
    double viewer_end = time_of(ev, "end kvn_px27.000"), text_mode = time_of(ev, "mode 03h");
    // The fade-in lasts 128 frames at 70.086 Hz, about 1.83 s, and ends where the title program
    // starts.
    double fade_in = title_start - 128 / 70.086;
    // Also catches a missing title event: time_of would give -1 and fade_in would be negative,
    // leaving the windows below without meaning.
    ASSERT_GT(fade_in, 0.5);
    EXPECT_EQ(wav.peak(0, fade_in - 0.05), 0);
    // 0.45 s is about a quarter of the fade, so this compares its first and last quarters.
    double q1 = wav.rms(fade_in, fade_in + 0.45), q4 = wav.rms(title_start - 0.45, title_start);
    EXPECT_LT(q1 * 3, q4) << "the fade-in rises";
    // The first second after each program start is left out of the measurement.
    EXPECT_GT(wav.rms(title_start + 1, viewer_start), 500);
    EXPECT_GT(wav.rms(viewer_start + 1, viewer_end), 500);
    // 128 frames at 68.56 Hz are about 1.87 s. The tolerance of 0.05 s is between three and four
    // frames.
    EXPECT_NEAR(text_mode - viewer_end, 128 / 68.56, 0.05) << "the closing fade takes 128 frames";
    double f1 = wav.rms(viewer_end, viewer_end + 0.45), f4 = wav.rms(text_mode - 0.45, text_mode);
    EXPECT_LT(f4 * 3, f1) << "the closing fade falls";
    // Before the music the peak must be exactly 0. After the stop a small remainder below 50 of
    // 32768 is accepted.
    EXPECT_LT(wav.peak(text_mode + 0.05, wav.seconds()), 50) << "silence after the stop";
    // The recording has to be as long as the run: its length must match the time of the last
    // event.
    EXPECT_NEAR(wav.seconds(), ev.back().t, 0.05);
    // The card's line output is AC-coupled: no side carries a steady level.
    EXPECT_LT(std::abs(wav.mean(0)), 0.001 * 32768);
    // The limit is about 33 steps of the 16-bit range.
    EXPECT_LT(std::abs(wav.mean(1)), 0.001 * 32768);
}

TEST_F(ShowTest, SameInputGivesTheSameOutputBitForBit) {
    ASSERT_EQ(run(autopilot(), "a", true), 0);
    ASSERT_EQ(run(autopilot(), "b", true), 0);
    std::vector<std::string> files = list(dir + "/a");
    EXPECT_EQ(files, list(dir + "/b"));
    // Comparing inside EXPECT_TRUE makes a failure print only the file name, not two whole binary
    // files.
    for (const auto& f : files) EXPECT_TRUE(out("a", f) == out("b", f)) << f;
}

// N, then Esc once the viewer is up: no card set-up, no sound at all, no closing fade.
const std::string n_path = "0.5 tap n\n30.0 tap esc\n";

TEST_F(ShowTest, NPathIsSilentAndEndsWithoutTheClosingFade) {
    ASSERT_EQ(run(n_path, "n"), 0);
    std::vector<Event> ev = events_of(out("n", "events.log"));
    Wav wav = read_wav(dir + "/n/audio.wav");
    EXPECT_EQ(wav.peak(0, wav.seconds()), 0);
    // Text mode has to follow the viewer's end at once. With the closing fade there would be about
    // 1.87 s between them.
    EXPECT_NEAR(time_of(ev, "mode 03h"), time_of(ev, "end kvn_px27.000"), 1e-6);
    // The two cuts together leave just the first greeting.size() characters.
    EXPECT_EQ(out("n", "console.txt").substr(0, greeting.size() + closing_tail.size()).substr(0, greeting.size()),
              greeting);
    EXPECT_EQ(out("n", "console.txt").find("Port Address"), std::string::npos);
}

// Damaged and missing input: each run ends normally and writes nothing but its outputs.
struct Damage {
    const char* name;
    std::string file;
    // `missing` removes the file, `bytes` swaps it for `text` or a shortened real file, and
    // `read_only` puts in a full copy without write permission.
    enum { missing, bytes, read_only } kind;
    size_t keep;          // bytes kept of the real file (for `bytes` with an empty text)
    std::string text;
};

TEST_F(ShowTest, DamagedOrMissingInputGivesADefinedOutcome) {
    // Both files are read from the show's own folder, which the cases never change, so one read
    // serves all of them.
    std::string module = read_file(show + "/kvn_px27.001");
    std::string photo = read_file(show + "/kvn_px27.002");
    const Damage cases[] = {
        {"module missing", "kvn_px27.001", Damage::missing, 0, ""},
        {"module truncated", "kvn_px27.001", Damage::bytes, 3000, ""},
        {"module garbage", "kvn_px27.001", Damage::bytes, 0, std::string(5000, '\x9C')},
        {"photo file missing", "kvn_px27.002", Damage::missing, 0, ""},
        {"photo file read-only", "kvn_px27.002", Damage::read_only, 0, ""},
        {"photo file short", "kvn_px27.002", Damage::bytes, 64768 * 3 + 1000, ""},
        {"title show missing", "kvn_px27.003", Damage::missing, 0, ""},
        {"viewer not a program", "kvn_px27.000", Damage::bytes, 0, "MZ this is no program image"},
    };
    int k = 0;
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case needs an undamaged folder, so the fixture is rebuilt by hand. The test
        // framework's own TearDown then removes the last one.
        TearDown();
        SetUp();
        // Only the module and the photo file have real contents here. Any other file would get the
        // photo's bytes, so a new case that shortens or write-protects another file must load that
        // file first.
        const std::string& real = c.file == "kvn_px27.001" ? module : photo;
        if (c.kind == Damage::missing) unlink((dir + "/" + c.file).c_str());
        // The short photo file keeps 195304 bytes: three whole records and 1000 bytes of the
        // fourth.
        if (c.kind == Damage::bytes) replace(c.file, c.text.empty() ? real.substr(0, c.keep) : c.text);
        if (c.kind == Damage::read_only) {
            // The copy has to come before chmod, which follows links and would otherwise make the
            // real show file read-only.
            replace(c.file, real);
            chmod((dir + "/" + c.file).c_str(), 0444);
        }
        // Listed after the damage, so that only the run itself can add names.
        std::vector<std::string> before = list(dir);
        std::string run_name = "d" + std::to_string(k++);
        std::string keys = "0.5 tap y\n1.0 tap 2\n26.0 tap right\n29.0 tap esc\n";
        EXPECT_EQ(run(keys, run_name), 0) << errors(run_name);
        std::vector<std::string> after = list(dir);
        // Taking the earlier names away leaves what the run created, which must be its output
        // folder alone.
        std::set<std::string> added(after.begin(), after.end());
        for (const auto& f : before) added.erase(f);
        EXPECT_EQ(added, (std::set<std::string>{run_name}));
        // No shots are requested, so these four files are the complete output.
        EXPECT_EQ(list(dir + "/" + run_name),
                  (std::vector<std::string>{"audio.wav", "console.txt", "events.log", "last.png"}));
        std::string events = out(run_name, "events.log");
        EXPECT_NE(events.find("end launcher"), std::string::npos);
        // Only these two cases damage a program the launcher starts, so only they must log a
        // failed start.
        if (c.file == "kvn_px27.003" || c.file == "kvn_px27.000") {
            EXPECT_NE(events.find("exec-failed " + c.file), std::string::npos);
        }
        // Whatever was damaged, the launcher still has to reach its closing text.
        EXPECT_NE(out(run_name, "console.txt").find("bored and feel like"), std::string::npos);
    }
}

}  // namespace
