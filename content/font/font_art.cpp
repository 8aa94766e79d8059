/*
 * Turns text art into glyph bitmaps or throws a FontArtError. The text is cut into lines; a header
 * opens a block, the lines below it are collected as its rows, and the block is checked and
 * converted as a whole once it closes. Blocks hold views into the caller's text, which therefore
 * has to outlive the parse. The parser keeps the finished glyphs and the header line that first
 * drew each of them, so that duplicates show up as blocks close and gaps after the last one.
 */
#include "font_art.h"

#include <vector>

namespace font {
namespace {

std::string hex(unsigned c) {
    static const char* digits = "0123456789ABCDEF";
    return {digits[(c >> 4) & 15], digits[c & 15], 'h'};
}

std::string describe(unsigned char c) {
    if (c > 0x20 && c < 0x7F) return std::string("'") + char(c) + "' (" + hex(c) + ")";
    return hex(c);
}

std::string_view trim(std::string_view s) {
    // '\r' counts as a blank, so lines ending in CR LF parse like lines ending in LF.
    const auto a = s.find_first_not_of(" \t\r");
    if (a == std::string_view::npos) return {};
    const auto b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const auto nl = text.find('\n');
        lines.push_back(text.substr(0, nl));
        // Ends the loop after a last line without a newline: npos + 1 wraps to 0, so remove_prefix
        // would take nothing off and the same line would be added forever.
        if (nl == std::string_view::npos) break;
        text.remove_prefix(nl + 1);
    }
    return lines;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

struct Block {
    int line = 0;
    std::vector<unsigned char> chars;
    std::vector<std::string_view> rows;
    // Runs parallel to rows, so that an error can name the very line of a bad row.
    std::vector<int> row_lines;
};

class Parser {
public:
    explicit Parser(std::string_view file_name) : file_(file_name) {}

    // Good for one call per Parser: first_line_ is not reset, so the same art parsed again would
    // fail as drawn twice.
    GlyphSet parse(std::string_view text) {
        const auto lines = split_lines(text);
        Block block;
        bool open = false;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const int n = int(i) + 1;
            const std::string_view line = trim(lines[i]);
            if (line.empty() || line[0] == ';') {
                // A comment closes the block just as a blank line does, so one placed between two
                // rows makes finish report too few rows.
                if (open) finish(block);
                open = false;
                continue;
            }
            if (line[0] == '=') {
                // The old block has to be finished before the assignment below replaces it; a
                // header may thus follow the previous block's last row directly.
                if (open) finish(block);
                block = header(line.substr(1), n);
                open = true;
                continue;
            }
            if (!open) fail(n, "glyph rows without a block header ('= ' and the glyphs' labels) above them");
            block.rows.push_back(line);
            block.row_lines.push_back(n);
        }
        if (open) finish(block);
        // Lines count from 1, so 0 in first_line_ marks a glyph that no block has drawn. The gaps
        // are gathered into one message.
        std::string missing;
        for (int k = 0; k < glyph_count; ++k)
            if (first_line_[k] == 0) missing += (missing.empty() ? "" : ", ") + describe(first_char + k);
        if (!missing.empty()) throw FontArtError(file_, 0, "no glyph drawn for " + missing);
        return glyphs_;
    }

private:
    [[noreturn]] void fail(int line, const std::string& problem) { throw FontArtError(file_, line, problem); }

    unsigned char label(std::string_view token, int line) {
        if (token.size() == 1) {
            const auto c = static_cast<unsigned char>(token[0]);
            if (c >= first_char && c <= last_char) return c;
        } else if (token.size() == 3 && (token[2] == 'h' || token[2] == 'H')) {
            // "41h" gives 4 * 16 + 1 = 65, 'A'. "7Eh" gives 126 and is outside the font, while
            // "4Gh" has a bad digit and drops to the general message at the end.
            const int hi = hex_digit(token[0]), lo = hex_digit(token[1]);
            if (hi >= 0 && lo >= 0) {
                const int c = hi * 16 + lo;
                if (c >= first_char && c <= last_char) return static_cast<unsigned char>(c);
                fail(line, "label '" + std::string(token) + "' is outside the font (20h to 7Dh)");
            }
        }
        fail(line, "label '" + std::string(token) + "' is neither a character from 20h to 7Dh nor a code like 41h");
    }

    Block header(std::string_view labels, int line) {
        Block b;
        b.line = line;
        labels = trim(labels);
        while (!labels.empty()) {
            const auto end = labels.find_first_of(" \t");
            b.chars.push_back(label(labels.substr(0, end), line));
            // The last label is handled apart because substr(npos) would throw std::out_of_range.
            labels = end == std::string_view::npos ? std::string_view{} : trim(labels.substr(end));
        }
        if (b.chars.empty()) fail(line, "block header without labels");
        return b;
    }

    void finish(const Block& b) {
        const int n = int(b.chars.size());
        // Has to come first: the code below indexes rows[0], row_lines[0] and then glyph_height
        // rows.
        if (int(b.rows.size()) != glyph_height)
            fail(b.line, "block of " + describe(b.chars[0]) + " has " + std::to_string(b.rows.size()) +
                             " rows; a glyph is " + std::to_string(glyph_height) + " rows high");
        // For 8 glyphs the two widths are 64 and 71, for 3 they are 24 and 26. For a single glyph
        // both are 8, so is_spaced also asks for n > 1.
        const std::size_t joined = std::size_t(glyph_width) * n;
        const std::size_t spaced = joined + n - 1;
        const std::size_t width = b.rows[0].size();
        if (width != joined && width != spaced)
            fail(b.row_lines[0], "row is " + std::to_string(width) + " wide; " + std::to_string(n) + " glyph" +
                                     (n > 1 ? "s" : "") + " of 8 take " + std::to_string(joined) +
                                     (n > 1 ? " (or " + std::to_string(spaced) + " with one space between them)" : ""));
        const bool is_spaced = n > 1 && width == spaced;
        for (int r = 0; r < glyph_height; ++r) {
            const std::string_view row = b.rows[r];
            const int line = b.row_lines[r];
            if (row.size() != width)
                fail(line,
                     "row is " + std::to_string(row.size()) + " wide, the block's first row " + std::to_string(width));
            for (int k = 0; k < n; ++k) {
                // Spaced glyphs start 9 columns apart: glyph 2 starts at column 18, with its
                // separator in column 17.
                const std::size_t at = std::size_t(k) * (is_spaced ? glyph_width + 1 : glyph_width);
                if (is_spaced && k > 0 && row[at - 1] != ' ')
                    fail(line,
                         "expected one space between " + describe(b.chars[k - 1]) + " and " + describe(b.chars[k]));
                uint8_t bits = 0;
                for (int x = 0; x < glyph_width; ++x) {
                    const char c = row[at + x];
                    // Column 0 sets 80h and column 7 sets 01h, so ".##....." becomes 60h.
                    if (c == '#')
                        bits |= uint8_t(0x80 >> x);
                    else if (c != '.')
                        fail(line, std::string("unknown character '") + c + "' in glyph art; '#' is ink, '.' paper");
                }
                glyphs_[b.chars[k] - first_char][r] = bits;
            }
        }
        // Runs after the rows, so faulty art is reported ahead of a duplicate. Since first refers
        // into the table, a label repeated within one header is caught too.
        for (int k = 0; k < n; ++k) {
            int& first = first_line_[b.chars[k] - first_char];
            if (first != 0)
                fail(b.line,
                     "glyph " + describe(b.chars[k]) + " is drawn twice (first at line " + std::to_string(first) + ")");
            first = b.line;
        }
    }

    std::string file_;
    GlyphSet glyphs_{};
    std::array<int, glyph_count> first_line_{};
};

}  // namespace

FontArtError::FontArtError(std::string_view file_name, int line, const std::string& problem)
    : std::runtime_error(std::string(file_name) + ":" + (line > 0 ? std::to_string(line) + ":" : "") + " " + problem),
      line_(line) {}

GlyphSet parse_font_art(std::string_view text, std::string_view file_name) { return Parser(file_name).parse(text); }

}  // namespace font
