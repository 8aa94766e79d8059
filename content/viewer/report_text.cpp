/*
 * Reads the report source line by line into one block of fixed-width text and throws at the first
 * fault. Separator lines drive the state: each one closes the page before it, must carry the next
 * number in turn, and resets the line count. Other lines are checked, counted and padded. The last
 * page is closed and the pages are counted after the loop, so a returned text has its full size.
 */
#include "report_text.h"

#include <charconv>

namespace viewer_content {
namespace {

std::string where(std::string_view file_name, int file_line, int page, int line) {
    std::string s(file_name);
    s += ':' + std::to_string(file_line) + ": ";
    if (page >= 0) s += "page " + std::to_string(page) + (line >= 0 ? ", line " + std::to_string(line) : "") + ": ";
    return s;
}

std::string describe(unsigned char c) {
    static const char* hex = "0123456789ABCDEF";
    std::string code = {hex[c >> 4], hex[c & 15], 'h'};
    if (c == '\t') return "a tab (09h)";
    if (c == '\r') return "a carriage return (0Dh)";
    if (c == '~') return "'~' (7Eh)";
    if (c >= 0x80) return "a non-ASCII byte (" + code + ")";
    return "character " + code;
}

// The page number of a separator line "~~~ page N ~~~", or -1 if the line is not one.
int separator_page(std::string_view line) {
    // An empty run does not count, so tildes are required at both ends, but their number is free:
    // "~ page 0 ~" also passes.
    auto tildes = [](std::string_view s) { return !s.empty() && s.find_first_not_of('~') == std::string_view::npos; };
    const auto a = line.find(' ');
    if (a == std::string_view::npos || !tildes(line.substr(0, a))) return -1;
    std::string_view rest = line.substr(a + 1);
    if (rest.substr(0, 5) != "page ") return -1;
    rest.remove_prefix(5);
    int n = -1;
    const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), n);
    // A number too large for int sets ec, and a minus sign parses but fails the range test, so -1
    // can only mean "not a separator".
    if (ec != std::errc() || n < 0) return -1;
    rest.remove_prefix(static_cast<std::size_t>(end - rest.data()));
    if (rest.empty() || rest[0] != ' ' || !tildes(rest.substr(1))) return -1;
    return n;
}

}  // namespace

ReportError::ReportError(std::string_view file_name, int file_line, int page, int line, const std::string& what)
    : std::runtime_error(where(file_name, file_line, page, line) + what),
      file_line_(file_line),
      page_(page),
      line_(line) {}

std::string page_separator(int page) { return "~~~ page " + std::to_string(page) + " ~~~"; }

std::vector<uint8_t> parse_report(std::string_view source, std::string_view file_name) {
    std::vector<uint8_t> text;
    text.reserve(kReportBytes);
    int page = -1;       // the page being read
    int page_lines = 0;  // lines of it read so far
    int file_line = 0;

    // Does nothing before the first separator. Surplus lines are refused as they are read, so what
    // this catches is a page that is too short.
    auto close_page = [&](int at_line) {
        if (page >= 0 && page_lines != kPageLines)
            throw ReportError(
                file_name, at_line, page, -1,
                "page has " + std::to_string(page_lines) + " lines, it must have " + std::to_string(kPageLines));
    };

    std::size_t pos = 0;
    while (pos < source.size()) {
        std::size_t nl = source.find('\n', pos);
        // A last line without a newline still counts. pos then moves past the end and stops the
        // loop, and a final newline adds no empty line.
        if (nl == std::string_view::npos) nl = source.size();
        const std::string_view line = source.substr(pos, nl - pos);
        pos = nl + 1;
        ++file_line;

        // Where a fault in this line is reported: the line it would be of the page being read.
        const int here = page >= 0 ? page_lines + 1 : -1;
        auto check_chars = [&](char last_allowed) {
            for (std::size_t i = 0; i < line.size(); ++i) {
                // Unsigned, so that bytes from 80h up keep their value for describe(), which uses
                // the high half as an index into its digits.
                const auto c = static_cast<unsigned char>(line[i]);
                if (c < kFirstChar || c > static_cast<unsigned char>(last_allowed))
                    throw ReportError(file_name, file_line, page, here,
                                      describe(c) + " in column " + std::to_string(i + 1) +
                                          "; only characters 20h to 7Dh are allowed");
            }
        };

        if (!line.empty() && line[0] == '~') {
            // Runs before the separator is parsed, so a stray carriage return is reported as such
            // and not as a malformed separator.
            check_chars('~');
            const int n = separator_page(line);
            if (n < 0)
                throw ReportError(
                    file_name, file_line, page, here,
                    "a line starting with '~' must be a page separator \"" + page_separator(page + 1) + "\"");
            // The old page is closed while page and page_lines still describe it, so a short page
            // is reported ahead of a wrong number in the separator.
            close_page(file_line);
            if (n != page + 1)
                throw ReportError(
                    file_name, file_line, -1, -1,
                    "separator names page " + std::to_string(n) + ", expected page " + std::to_string(page + 1));
            if (n >= kReportPages)
                throw ReportError(file_name, file_line, -1, -1, "more than " + std::to_string(kReportPages) + " pages");
            page = n;
            page_lines = 0;
            continue;
        }

        check_chars(kLastChar);
        if (page < 0)
            throw ReportError(file_name, file_line, -1, -1,
                              "text before the first page separator \"" + page_separator(0) + "\"");
        ++page_lines;
        if (page_lines > kPageLines)
            throw ReportError(file_name, file_line, page, page_lines,
                              "page has more than " + std::to_string(kPageLines) + " lines");
        if (line.size() > static_cast<std::size_t>(kLineChars))
            throw ReportError(file_name, file_line, page, page_lines,
                              "line is " + std::to_string(line.size()) + " characters long, at most " +
                                  std::to_string(kLineChars) + " are allowed");
        text.insert(text.end(), line.begin(), line.end());
        // The length check above keeps this count from going below zero. An empty line becomes 40
        // spaces.
        text.insert(text.end(), kLineChars - line.size(), ' ');
    }
    close_page(file_line);
    // page is the index of the last page, or -1 if there was none, so an empty source is reported
    // as 0 pages.
    if (page + 1 != kReportPages)
        throw ReportError(
            file_name, file_line, -1, -1,
            "the report has " + std::to_string(page + 1) + " pages, it must have " + std::to_string(kReportPages));
    return text;
}

}  // namespace viewer_content
