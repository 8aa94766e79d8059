/*
 * Checks the report parser on generated sources and then on the real report file. The generated
 * tests start from a well-formed set of pages, change one thing, join the pages into a source and
 * look at the text or the ReportError that comes out. The fixture at the end parses the real file
 * once and lets its tests read the shared result page by page or line by line.
 */
#include "report_text.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace viewer_content {
namespace {

using Pages = std::vector<std::vector<std::string>>;

// 22 pages of 20 short lines, each naming its page and line.
Pages good_pages() {
    Pages pages(kReportPages);
    for (int p = 0; p < kReportPages; ++p)
        for (int l = 1; l <= kPageLines; ++l) pages[p].push_back("p" + std::to_string(p) + " l" + std::to_string(l));
    return pages;
}

// Numbers separators by position and checks nothing, so pages of the wrong count or length pass
// straight through to the parser. eol also ends the separator lines, which lets a test give the
// whole source other line ends.
std::string source_of(const Pages& pages, const std::string& eol = "\n") {
    std::string s;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        s += page_separator(static_cast<int>(p)) + eol;
        for (const auto& line : pages[p]) s += line + eol;
    }
    return s;
}

std::string read_report_txt() {
    // Binary mode keeps carriage returns in the data on platforms that would otherwise translate
    // line ends, so the parser gets to see them.
    std::ifstream in(REPORT_TXT, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string line_of(const std::vector<uint8_t>& text, int page, int line) {
    const auto* at = text.data() + page * kPageBytes + line * kLineChars;
    return std::string(at, at + kLineChars);
}

TEST(ReportSource, LinesArePaddedWithSpaces) {
    Pages pages = good_pages();
    pages[0][0] = "";
    pages[3][4] = std::string(40, 'x');                          // exactly full
    // These 38 characters take in both ends of the allowed range, with the first and last of the
    // digits and letters standing for the rest. Two spaces of padding follow.
    pages[21][19] = " !\"#$%&'()*+,-./09:;<=>?@AZ[\\]^_`az{|}";  // the whole range, 20h to 7Dh
    const auto text = parse_report(source_of(pages));
    ASSERT_EQ(text.size(), kReportBytes);
    EXPECT_EQ(line_of(text, 0, 0), std::string(40, ' '));
    // Index 1 holds the second line, "p0 l2": 5 characters and 35 spaces.
    EXPECT_EQ(line_of(text, 0, 1), "p0 l2" + std::string(35, ' '));
    EXPECT_EQ(line_of(text, 3, 4), std::string(40, 'x'));
    EXPECT_EQ(line_of(text, 21, 19), pages[21][19] + std::string(40 - pages[21][19].size(), ' '));
    EXPECT_EQ(line_of(text, 21, 18), "p21 l19" + std::string(33, ' '));
}

struct BadCase {
    const char* what;
    int page, line;  // where it is changed (line 1-based); line 0 for a change to the whole source
    std::string replacement;
    int expect_page, expect_line;
    const char* expect_message;
};

// Each case spoils a single line of an otherwise good source, so the error has to come from that
// line. The malformed separator is also placed by page and line, because it does not end the page
// being read.
TEST(ReportSource, RejectsFaultsNamingPageAndLine) {
    const BadCase cases[] = {
        {"41 characters", 3, 7, std::string(41, 'a'), 3, 7, "page 3, line 7: line is 41 characters long"},
        {"tab", 0, 1, "a\tb", 0, 1, "page 0, line 1: a tab (09h) in column 2"},
        {"tilde inside a line", 21, 20, "x~y", 21, 20, "page 21, line 20: '~' (7Eh) in column 2"},
        {"non-ASCII", 5, 2, "caf\xc3\xa9", 5, 2, "page 5, line 2: a non-ASCII byte (C3h) in column 4"},
        {"control code", 9, 13, "bell\x07", 9, 13, "page 9, line 13: character 07h in column 5"},
        {"malformed separator", 7, 4, "~~~ pag 8 ~~~", 7, 4, "a line starting with '~' must be a page separator"},
        {"carriage return", 2, 9, "text\r", 2, 9, "page 2, line 9: a carriage return (0Dh) in column 5"},
    };
    for (const BadCase& c : cases) {
        Pages pages = good_pages();
        pages[c.page][c.line - 1] = c.replacement;
        try {
            parse_report(source_of(pages));
            // Reached only if nothing was thrown. ADD_FAILURE records the failure and goes on, so
            // the remaining cases still run.
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const ReportError& e) {
            EXPECT_EQ(e.page(), c.expect_page) << c.what;
            EXPECT_EQ(e.line(), c.expect_line) << c.what;
            EXPECT_NE(std::string(e.what()).find(c.expect_message), std::string::npos) << c.what << ": " << e.what();
            // The file line: separators and lines of the pages before, the separator, then the line.
            EXPECT_EQ(e.file_line(), c.page * 21 + 1 + c.line) << c.what;
            EXPECT_EQ(std::string(e.what()).rfind("report.txt:" + std::to_string(e.file_line()) + ":", 0), 0u)
                << e.what();
        }
    }
}

struct ShapeCase {
    const char* what;
    std::string source;
    int expect_page;
    const char* expect_message;
};

TEST(ReportSource, RejectsWrongShape) {
    // Builds fresh pages for each change, so no case carries over into the next.
    auto with = [](auto change) {
        Pages p = good_pages();
        change(p);
        return source_of(p);
    };
    // A short page is noticed at the next separator, or after the loop if it is the last one.
    // Faults of the report as a whole and of separators out of turn carry page -1. In the CRLF
    // case the first separator has 14 characters, which puts the carriage return in column 15.
    const ShapeCase cases[] = {
        {"19 lines", with([](Pages& p) { p[4].pop_back(); }), 4, "page 4: page has 19 lines, it must have 20"},
        {"21 lines", with([](Pages& p) { p[4].push_back("more"); }), 4, "page 4, line 21: page has more than 20 lines"},
        {"last page short", with([](Pages& p) { p[21].resize(3); }), 21, "page 21: page has 3 lines"},
        {"21 pages", with([](Pages& p) { p.pop_back(); }), -1, "the report has 21 pages, it must have 22"},
        {"23 pages", with([](Pages& p) { p.push_back(p[0]); }), -1, "more than 22 pages"},
        {"a page skipped",
         [] {
             std::string s = source_of(good_pages());
             s.replace(s.find("~~~ page 2 ~~~"), 14, "~~~ page 3 ~~~");
             return s;
         }(),
         -1, ":43: separator names page 3, expected page 2"},
        {"text before the first page", "hello\n" + source_of(good_pages()), -1, "text before the first page separator"},
        {"CRLF line ends", source_of(good_pages(), "\r\n"), -1, ":1: a carriage return (0Dh) in column 15"},
        {"empty", "", -1, "the report has 0 pages"},
    };
    for (const ShapeCase& c : cases) {
        try {
            parse_report(c.source);
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const ReportError& e) {
            EXPECT_EQ(e.page(), c.expect_page) << c.what << ": " << e.what();
            EXPECT_NE(std::string(e.what()).find(c.expect_message), std::string::npos) << c.what << ": " << e.what();
        }
    }
}

// The report itself.
class Report : public ::testing::Test {
protected:
    // Runs once before the tests of this suite, so they all share one parsed text. text() and
    // page() dereference the pointer and may be used only between set-up and tear-down.
    static void SetUpTestSuite() { text_ = new std::vector<uint8_t>(parse_report(read_report_txt())); }
    static void TearDownTestSuite() { delete text_; }
    static const std::vector<uint8_t>& text() { return *text_; }
    static std::string page(int p) {
        return std::string(text().begin() + p * kPageBytes, text().begin() + (p + 1) * kPageBytes);
    }
    static std::vector<uint8_t>* text_;
};
std::vector<uint8_t>* Report::text_ = nullptr;

TEST_F(Report, ShapeAndCharacters) {
    // The size is written out as a number, so a change to the page constants in the header shows
    // up here.
    ASSERT_EQ(text().size(), 17600u);
    for (std::size_t i = 0; i < text().size(); ++i) ASSERT_TRUE(text()[i] >= 0x20 && text()[i] <= 0x7D) << "byte " << i;
}

// "{|}" stands on the last line of pages 0, 10 and 21, and its three characters, which draw the
// emblem, stand nowhere else.
TEST_F(Report, EmblemOnlyOnTheLastLineOfItsPages) {
    for (int p = 0; p < kReportPages; ++p) {
        const std::string last = line_of(text(), p, kPageLines - 1);
        const bool emblem_page = p == 0 || p == 10 || p == 21;
        EXPECT_EQ(last.find("{|}") != std::string::npos, emblem_page) << "page " << p;
        std::string rest = page(p);
        // The search starts at byte 19 * 40 = 760, the start of the last line, and blanks one
        // emblem there. A copy further up the page, or a second one on that line, stays in place
        // for the next check to find.
        if (emblem_page) rest.replace(rest.find("{|}", (kPageLines - 1) * kLineChars), 3, "   ");
        EXPECT_EQ(rest.find_first_of("{|}"), std::string::npos) << "page " << p << ": " << rest;
    }
}

// Every page has a photo caption and running text; the last is signed.
TEST_F(Report, EveryPageHasCaptionAndText) {
    for (int p = 0; p < kReportPages; ++p) {
        const std::string s = page(p);
        EXPECT_NE(s.find("Above: "), std::string::npos) << "no caption on page " << p;
        int text_lines = 0;
        // Each comparison adds 0 or 1, so this counts the lines that are not all spaces, caption
        // lines included.
        for (int l = 0; l < kPageLines; ++l)
            text_lines += line_of(text(), p, l).find_first_not_of(' ') != std::string::npos;
        EXPECT_GE(text_lines, 12) << "page " << p;
    }
    EXPECT_NE(page(21).find("Skaldor/KORVEN"), std::string::npos);
}

}  // namespace
}  // namespace viewer_content
