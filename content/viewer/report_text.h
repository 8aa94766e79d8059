// The viewer's built-in report: 22 pages of 20 lines of 40 characters, read from its text source.
//
// The source holds the pages one after another. Each page starts with a separator line
// "~~~ page N ~~~" (N counting from 0), followed by exactly 20 lines of at most 40 characters;
// shorter lines are filled out with spaces. Only the characters 20h to 7Dh may stand in a line,
// so a '~' can only start a separator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace viewer_content {

constexpr int kReportPages = 22;
constexpr int kPageLines = 20;
constexpr int kLineChars = 40;
constexpr std::size_t kPageBytes = kPageLines * kLineChars;      // 800
constexpr std::size_t kReportBytes = kReportPages * kPageBytes;  // 17600
constexpr char kFirstChar = 0x20;
constexpr char kLastChar = 0x7D;

// A fault in the source; page and line (0-based page, 1-based line within it) say where,
// file_line is the 1-based line of the source file. page or line is -1 where none applies.
class ReportError : public std::runtime_error {
public:
    ReportError(std::string_view file_name, int file_line, int page, int line, const std::string& what);
    int file_line() const { return file_line_; }
    int page() const { return page_; }
    int line() const { return line_; }

private:
    int file_line_, page_, line_;
};

// The 17600 bytes of `report_text` from the source; throws ReportError at the first fault.
std::vector<uint8_t> parse_report(std::string_view source, std::string_view file_name = "report.txt");

// The separator line that opens page n.
std::string page_separator(int page);

}  // namespace viewer_content
