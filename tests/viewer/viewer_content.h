// What the viewer's screen must show, worked out from the built-in content
// files on their own: the frame picture, the page text drawn with the font
// sheet, and a photo file made here for the tests.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "../support/run_output.h"

namespace viewer_test {

constexpr int screen_width = 376;
constexpr int screen_height = 400;
constexpr int photo_x = 28, photo_y = 88, photo_w = 320, photo_h = 200;
constexpr int text_x = 28, text_y = 313, text_w = 320, text_h = 66;
constexpr uint32_t record_size = 64768;
constexpr int records = 22;

inline const std::vector<uint8_t>& frame_pieces_file() {
    static const std::vector<uint8_t> f = test_support::read_bytes(FRAME_PIECES_BIN);
    return f;
}
inline const std::vector<uint8_t>& report_text_file() {
    static const std::vector<uint8_t> f = test_support::read_bytes(REPORT_TEXT_BIN);
    return f;
}
inline const std::vector<uint8_t>& font_sheet_file() {
    static const std::vector<uint8_t> f = test_support::read_bytes(FONT_SHEET_BIN);
    return f;
}

inline bool in_photo_window(int x, int y) {
    return x >= photo_x && x < photo_x + photo_w && y >= photo_y && y < photo_y + photo_h;
}
inline bool in_text_window(int x, int y) {
    return x >= text_x && x < text_x + text_w && y >= text_y && y < text_y + text_h;
}

// Pixel (x, y) of the 376x400 frame picture composed of its four pieces.
inline uint8_t frame_pixel(int x, int y) {
    const std::vector<uint8_t>& f = frame_pieces_file();
    int py = y % 200;
    if (x < 320) {
        size_t piece = y < 200 ? 0 : 64000;
        return f[piece + (x % 4) * 16000 + py * 80 + x / 4];
    }
    int sx = x - 320;
    size_t strip = y < 200 ? 128000 : 139200;
    return f[strip + (sx % 4) * 2800 + py * 14 + sx / 4];
}

// The colour of pixel (x, y) of page `page`'s text, buffer rows 0 to 199:
// the character's cell cut from the font sheet by its place in its band.
inline uint8_t text_pixel(int page, int x, int y) {
    if (y >= 180) return 4;
    unsigned ch = report_text_file()[page * 800 + (y / 9) * 40 + x / 8];
    if (ch < 0x20 || ch > 0x7D) return 4;
    int band_row = ch < 0x47 ? 0 : ch < 0x6F ? 9 : 19;
    int place = ch < 0x47 ? ch - 0x20 : ch < 0x6F ? ch - 0x47 : ch - 0x6F;
    int sx = 8 * place + x % 8, sy = band_row + y % 9;
    return font_sheet_file()[(sx % 4) * 2480 + sy * 80 + sx / 4];
}

// ---- The tests' photo file ----

// Component c (0 to 767) of record k's palette: 6-bit values for entries 0 to
// 239, out-of-range bright values for entries 240 to 255, which have no effect.
inline uint8_t test_palette(int k, int c) {
    int entry = c / 3, rgb = c % 3;
    if (entry >= 240) return 63;
    int v = rgb == 0 ? entry / 4 + k : rgb == 1 ? (entry * 7 + 3 * k) : 63 - entry / 4;
    return uint8_t(v % 64);
}
// Pixel (x, y) of record k's picture: diagonal bands that move with the page.
inline uint8_t test_pixel(int k, int x, int y) { return uint8_t((x / 3 + y / 2 + 11 * k) % 240); }

inline std::vector<uint8_t> test_record(int k) {
    std::vector<uint8_t> r(record_size);
    for (int c = 0; c < 768; ++c) r[c] = test_palette(k, c);
    for (int y = 0; y < photo_h; ++y)
        for (int x = 0; x < photo_w; ++x) r[768 + y * photo_w + x] = test_pixel(k, x, y);
    return r;
}

inline std::vector<uint8_t> test_photo_file(int count = records) {
    std::vector<uint8_t> f;
    for (int k = 0; k < count; ++k) {
        std::vector<uint8_t> r = test_record(k);
        f.insert(f.end(), r.begin(), r.end());
    }
    return f;
}

inline void write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// A 6-bit DAC value shown as an 8-bit component: true when `shown` maps back to it.
inline bool shows(uint8_t shown, uint8_t dac6) { return (shown * 63 + 127) / 255 == dac6; }

}  // namespace viewer_test
