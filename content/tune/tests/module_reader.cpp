/*
 * Decodes module bytes into plain records, then plays the song row by row to measure it and find
 * where it repeats. The reader checks the announced size before it touches patterns or sample
 * data, so the later offsets stay inside the buffer. The walk carries speed and tick rate from row
 * to row and ends at the first position and row met twice; its counts cover the rows before that.
 */
#include "module_reader.h"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace tune_test {
namespace {

int be16(const std::vector<uint8_t>& b, size_t at) { return b[at] << 8 | b[at + 1]; }

std::string text(const std::vector<uint8_t>& b, size_t at, size_t size) {
    std::string s(b.begin() + at, b.begin() + at + size);
    // Text that fills its field has no zero byte; find then gives npos and substr keeps the whole
    // field.
    return s.substr(0, s.find('\0'));
}

}  // namespace

ModuleFile read_module(const std::vector<uint8_t>& b) {
    if (b.size() < 1084) throw std::runtime_error("shorter than a 31-sample header");
    ModuleFile m;
    m.title = text(b, 0, 20);
    m.signature = std::string(b.begin() + 1080, b.begin() + 1084);
    if (m.signature != "M.K.") throw std::runtime_error("no M.K. signature");
    for (int i = 0; i < 31; ++i) {
        const size_t at = 20 + 30 * i;
        SampleRecord& s = m.samples[i];
        s.name = text(b, at, 22);
        s.length = 2 * be16(b, at + 22);
        s.finetune = b[at + 24];
        s.volume = b[at + 25];
        s.loop_start = 2 * be16(b, at + 26);
        s.loop_length = 2 * be16(b, at + 28);
    }
    m.song_length = b[950];
    m.restart = b[951];
    for (int i = 0; i < 128; ++i) m.orders[i] = b[952 + i];
    // The count comes from the highest of all 128 entries, including those past the song length.
    m.pattern_count = *std::max_element(m.orders.begin(), m.orders.end()) + 1;
    m.pattern_bytes = static_cast<size_t>(m.pattern_count) * 1024;
    m.expected_size = 1084 + m.pattern_bytes;
    for (const SampleRecord& s : m.samples) m.expected_size += s.length;
    if (b.size() < m.expected_size) throw std::runtime_error("shorter than its header announces");

    size_t at = 1084;
    m.patterns.resize(m.pattern_count);
    for (auto& p : m.patterns) {
        p.resize(64);
        for (auto& row : p)
            for (CellData& c : row) {
                // The sample number is split over two bytes: 13h 58h ACh 20h gives sample 10h | Ah
                // = 26, period 358h = 856, effect Ch and parameter 20h.
                c.sample = (b[at] & 0xF0) | b[at + 2] >> 4;
                c.period = (b[at] & 0x0F) << 8 | b[at + 1];
                c.effect = b[at + 2] & 0x0F;
                c.param = b[at + 3];
                at += 4;
            }
    }
    for (int i = 0; i < 31; ++i) {
        m.data[i].assign(b.begin() + at, b.begin() + at + m.samples[i].length);
        at += m.samples[i].length;
    }
    return m;
}

namespace {

// Speed and tick rate after the speed and tempo commands of a row.
void apply_speed(const std::array<CellData, 4>& cells, int& speed, int& rate) {
    // Later channels override earlier ones. Parameter 96h, which is 150, gives 2 * 150 / 5 = 60
    // ticks a second; the division drops any fraction.
    for (const CellData& c : cells) {
        if (c.effect == 0xF && c.param >= 1 && c.param < 0x20) speed = c.param;
        if (c.effect == 0xF && c.param >= 0x20) rate = 2 * c.param / 5;
    }
}

}  // namespace

Walk walk_song(const ModuleFile& m, const std::function<void(const RowVisit&)>& visit) {
    struct Seen {
        int speed, rate;  // after the row's own commands
        long ticks;
        double seconds;
    };
    std::map<std::pair<int, int>, Seen> seen;
    Walk w;
    // Starting at row 64 makes the first pass load position 0 through the same branch as later
    // pattern changes.
    int order_pos = 0, row = 64, break_row = 0, speed = 6, rate = 50;
    int position = -1, pattern = 0;
    for (;;) {
        if (row >= 64) {
            if (order_pos >= m.song_length) order_pos = m.restart < 120 ? m.restart : 0;
            position = order_pos;
            pattern = m.orders[order_pos];
            row = break_row;
            break_row = 0;
            ++order_pos;
        }
        // Kept because a jump or break below overwrites `row`.
        const int played = row;
        const auto& cells = m.patterns.at(pattern).at(row);
        const long ticks_before = w.ticks;
        const double seconds_before = w.seconds;
        apply_speed(cells, speed, rate);
        // Speed is not part of the key, so a row that comes back at another speed still ends the
        // walk.
        auto key = std::make_pair(position, played);
        if (auto it = seen.find(key); it != seen.end()) {
            w.loop_position = position;
            w.loop_row = played;
            w.first_speed = it->second.speed;
            w.first_rate = it->second.rate;
            w.again_speed = speed;
            w.again_rate = rate;
            w.ticks_before_loop_target = it->second.ticks;
            w.seconds_before_loop_target = it->second.seconds;
            return w;
        }
        seen[key] = {speed, rate, ticks_before, seconds_before};
        for (const CellData& c : cells) {
            if (c.effect == 0xB) {
                order_pos = c.param;
                // The ++row below turns 63 into 64, which loads the next pattern. break_row is
                // left alone, so a break in the same row, in a channel before or after the jump,
                // still sets the entry row.
                row = 63;
            }
            if (c.effect == 0xD) {
                // The parameter holds two decimal digits: 32h means 3 * 10 + 2 = row 32.
                break_row = std::min(10 * (c.param >> 4) + (c.param & 15), 63);
                row = 63;
            }
        }
        if (visit) visit({position, pattern, played, speed, rate, cells});
        ++w.rows;
        w.ticks += speed;
        w.seconds += static_cast<double>(speed) / rate;
        ++row;
    }
}

}  // namespace tune_test
