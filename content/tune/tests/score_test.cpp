/*
 * Feeds short score texts to the parser and checks the cells, order list and restart it returns,
 * or the message, and for phrase and pattern mistakes the line, of the error it throws. A helper
 * wraps phrases and channel lines in the fixed lines around them, while the error tests build
 * their text so that each mistake falls on a known line. In the helper's scores drums is channel
 * 0, bass 1, lead 2 and harm 3.
 */
#include <gtest/gtest.h>

#include <string>

#include "score.h"

namespace tune {
namespace {

// Cells name these by position from 1: kick 1, bass 2, bell 3. `flute` in the error cases is
// absent here, which makes it unknown.
const std::vector<std::string> kInstruments = {"kick", "bass", "bell"};

// A score around one pattern, whose channels are given as `drums`, `bass`, `lead`, `harm` lines.
std::string one_pattern(const std::string& phrases, const std::string& channels) {
    // `phrases` and `channels` must each end in a newline, or the next line of the score would run
    // on into their last one.
    return "channels drums bass lead harm\n"
           "drum K kick C-3\n" +
           phrases + "pattern p\n" + channels + "order p\n";
}

// A valid pattern body for the cases whose mistake lies in the phrase, so that the pattern adds no
// error of its own.
const std::string kRests = "  drums rest:64\n  bass rest:64\n  lead rest:64\n  harm rest:64\n";

TEST(Score, TurnsTokensIntoCells) {
    // Eight tokens and rest:56 make the 64 rows. K keeps its own instrument although the phrase
    // names bass and runs on the bass channel.
    const Song song = parse_score(one_pattern("phrase a bass\n"
                                              "  C-2 C#1:bell A-3~/305 ./A0F K/C20 . G#2 B-1/E93\n",
                                              "  drums rest:64\n  bass a rest:56\n  lead rest:64\n  harm rest:64\n"),
                                  kInstruments);
    ASSERT_EQ(song.patterns.size(), 1u);
    const Pattern& p = song.patterns[0];
    struct Case {
        int row;
        Cell cell;
    };
    // Periods halve with each octave: C-2 is 428 and the drum's C-3 is 214. Tokens without a note
    // leave sample and period at 0.
    const Case cases[] = {
        {0, {2, 428, 0, 0}},                            // a note of the phrase's instrument
        {1, {3, 808, 0, 0}},                            // another instrument named
        {2, {0, 127, 3, 0x05}},                         // no sample number, tone portamento
        {3, {0, 0, 0xA, 0x0F}},                         // effect alone
        {4, {1, 214, 0xC, 0x20}},                       // a drum plays its instrument on its note
        {5, {0, 0, 0, 0}},        {6, {2, 269, 0, 0}},  // G#2: the '#' is no comment
        {7, {2, 453, 0xE, 0x93}}, {8, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(p[c.row][1], c.cell) << "row " << c.row;
    for (int r = 0; r < kRows; ++r) EXPECT_EQ(p[r][0], Cell{}) << "row " << r;
}

TEST(Score, TransposesRepeatsAndPlacesPhrases) {
    // The bass rows add up over both lines: a+3 takes 2, a-9*2 takes 4, the rest 56 and the last a
    // 2, which makes 64.
    const Song song = parse_score(one_pattern("phrase a bass   # two rows\n"
                                              "  A-1 .\n",
                                              "  drums rest:64\n"
                                              "  bass a+3 a-9*2 rest:56\n"
                                              "  bass a\n"
                                              "  lead rest:64\n  harm rest:64\n"),
                                  kInstruments);
    const Pattern& p = song.patterns[0];
    EXPECT_EQ(p[0][1].period, 428);  // A-1 + 3 = C-2
    EXPECT_EQ(p[2][1].period, 856);  // A-1 - 9 = C-1, twice
    EXPECT_EQ(p[4][1].period, 856);
    EXPECT_EQ(p[6][1], Cell{});
    // Row 62 is 2 + 4 + 56; 508 is the untransposed A-1, so the shift of an earlier item does not
    // carry over.
    EXPECT_EQ(p[62][1].period, 508);  // a second line goes on after the first
    EXPECT_EQ(p[63][1], Cell{});
}

TEST(Score, EchoRepeatsAPhraseLaterAndSofter) {
    // Echo row r holds phrase row r - 3, so rows 0 to 2 are empty and the phrase's last three rows
    // fall off the end. The volume 10 is hex for 16 and becomes effect C on notes with a sample
    // number, replacing the 452 of the D-3.
    const Song song = parse_score(one_pattern("phrase a bell\n"
                                              "  C-3 ./A02 D-3/452 E-3~/401 . . . .\n"
                                              "echo e a 3 10\n",
                                              "  drums rest:64\n  bass rest:64\n  lead e rest:56\n  harm rest:64\n"),
                                  kInstruments);
    const Pattern& p = song.patterns[0];
    for (int r = 0; r < 3; ++r) EXPECT_EQ(p[r][2], Cell{}) << "row " << r;
    EXPECT_EQ(p[3][2], (Cell{3, 214, 0xC, 0x10}));
    EXPECT_EQ(p[4][2], (Cell{0, 0, 0xA, 0x02}));
    EXPECT_EQ(p[5][2], (Cell{3, 190, 0xC, 0x10})) << "a sampled note gets the echo's volume";
    EXPECT_EQ(p[6][2], (Cell{0, 170, 4, 0x01})) << "a note without sample keeps its command";
    EXPECT_EQ(p[7][2], Cell{}) << "the echo keeps the phrase's length";
}

TEST(Score, NumbersPatternsByFirstUseAndMarksTheLoop) {
    const std::string text =
        "channels a b c d\n"
        "pattern one\n  a rest:64\n  b rest:64\n  c rest:64\n  d rest:64\n"
        "phrase brk\n  . ./D00\n"
        "pattern two\n  a rest:62 brk\n  b rest:64\n  c rest:64\n  d rest:64\n"
        "order two one\n"
        "order loop one two\n";
    const Song song = parse_score(text, kInstruments);
    // `two` is written second but played first, so it gets number 0.
    EXPECT_EQ(song.pattern_names, (std::vector<std::string>{"two", "one"}));
    EXPECT_EQ(song.orders, (std::vector<uint8_t>{0, 1, 1, 0}));
    // The two order lines join into one list; `loop` stands before its third entry, position 2.
    EXPECT_EQ(song.restart, 2);
    EXPECT_EQ(song.patterns[0][63][0], (Cell{0, 0, 0xD, 0x00}));
}

TEST(Score, APatternMayEndEarlyOnABreak) {
    // 31 rests and one break row make 32 rows, which the other channels must match. A break in one
    // channel is enough to allow the short pattern.
    const Song song = parse_score(
        one_pattern("phrase brk\n  ./D00\n", "  drums rest:31 brk\n  bass rest:32\n  lead rest:32\n  harm rest:32\n"),
        kInstruments);
    EXPECT_EQ(song.patterns[0][31][0].effect, 0xD);
    EXPECT_EQ(song.patterns[0][32][0], Cell{}) << "rows after the break stay empty";
}

TEST(Score, ReportsMistakesWithTheirLine) {
    struct Case {
        std::string phrase_line;  // one phrase line, at line 4 of the score
        std::string channels;     // pattern body, from line 6 (empty: the rests)
        int line;
        std::string message;
    };
    const Case cases[] = {
        {"  C-4", "", 4, "neither a note"},
        {"  H-2", "", 4, "neither a note"},
        {"  C-2:flute", "", 4, "unknown instrument"},
        {"  C-2/7A0", "", 4, "ignores effect 7"},
        {"  C-2/801", "", 4, "ignores effect 8"},
        {"  ./E51", "", 4, "ignores effect E5"},
        {"  ./E01", "", 4, "ignores effect E0"},
        {"  ./EF1", "", 4, "ignores effect EF"},
        {"  ./000", "", 4, "no effect"},
        {"  ./F00", "", 4, "does nothing"},
        {"  ./C41", "", 4, "volume above 64"},
        {"  ./D64", "", 4, "pattern break"},
        {"  ./D0A", "", 4, "pattern break"},
        {"  ./12", "", 4, "three hex digits"},
        {"  C-2:bass~", "", 4, "names no instrument"},
        {"  A-3", "  drums a+3 rest:63\n  bass rest:64\n  lead rest:64\n  harm rest:64\n", 6, "out of C-1 to B-3"},
        {"  A-3", "  drums b rest:63\n  bass rest:64\n  lead rest:64\n  harm rest:64\n", 6, "unknown phrase"},
        {"  A-3", "  drums rest:64\n  bass rest:63\n  lead rest:64\n  harm rest:64\n", 5, "bass has 63 rows"},
        {"  A-3", "  drums rest:64\n  bass rest:64\n  lead rest:64\n", 5, "no harm line"},
        {"  A-3", "  drums rest:32\n  bass rest:32\n  lead rest:32\n  harm rest:32\n", 5, "must end in a break"},
        {"  A-3", "  drums rest:65\n  bass rest:65\n  lead rest:65\n  harm rest:65\n", 5, "more than 64"},
        {"  A-3", "  flute rest:64\n", 6, "not a channel"},
    };
    for (const Case& c : cases) {
        const std::string text =
            "channels drums bass lead harm\n"
            "drum K kick C-3\n"
            "phrase a bell\n" +
            c.phrase_line + "\npattern p\n" + (c.channels.empty() ? kRests : c.channels) + "order p\n";
        // Caught by hand because EXPECT_THROW would check the type but not the line and message.
        try {
            parse_score(text, kInstruments);
            ADD_FAILURE() << "accepted: " << c.phrase_line << " / " << c.channels;
        } catch (const ScoreError& e) {
            EXPECT_EQ(e.line(), c.line) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(Score, ReportsMistakesInTheOrder) {
    const std::string head = "channels a b c d\npattern p\n  a rest:64\n  b rest:64\n  c rest:64\n  d rest:64\n";
    struct Case {
        std::string tail;
        std::string message;
    };
    // The head defines only pattern p. `loop` needs a position after it, and a pattern missing
    // from the order is refused even when its rows are right.
    const Case cases[] = {
        {"order p q\n", "unknown pattern 'q'"},
        {"order loop p loop p\n", "two loop marks"},
        {"order p loop\n", "after the last position"},
        {"pattern q\n  a rest:64\n  b rest:64\n  c rest:64\n  d rest:64\norder p\n", "never played"},
        {"", "no order"},
    };
    for (const Case& c : cases) {
        try {
            parse_score(head + c.tail, kInstruments);
            ADD_FAILURE() << "accepted: " << c.tail;
        } catch (const ScoreError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(Score, KnowsWhichCommandsThePlayerUses) {
    struct Case {
        int effect, param;
        bool fine;
    };
    // Limits are tested on both sides: volume 40h is 64 and passes, 41h fails; break 63h is row
    // 63, while 64h is past the last row and the A in 1Ah is no decimal digit. For effect E the
    // parameter's high digit picks the command, so E12 passes and E01 does not.
    const Case cases[] = {
        {0x0, 0x37, true},  {0x0, 0x00, false}, {0x1, 0x02, true},  {0x3, 0x00, true},  {0x7, 0x44, false},
        {0x8, 0x80, false}, {0x9, 0x10, true},  {0xB, 0x02, true},  {0xC, 0x40, true},  {0xC, 0x41, false},
        {0xD, 0x63, true},  {0xD, 0x64, false}, {0xD, 0x1A, false}, {0xF, 0x06, true},  {0xF, 0x82, true},
        {0xF, 0x00, false}, {0xE, 0x12, true},  {0xE, 0x24, true},  {0xE, 0x93, true},  {0xE, 0xA6, true},
        {0xE, 0xB8, true},  {0xE, 0xC3, true},  {0xE, 0xD3, true},  {0xE, 0x01, false}, {0xE, 0x31, false},
        {0xE, 0x62, false}, {0xE, 0x81, false}, {0xE, 0xE2, false}, {0xE, 0xF0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(effect_problem(c.effect, c.param).empty(), c.fine) << std::hex << c.effect << " " << c.param;
}

}  // namespace
}  // namespace tune
