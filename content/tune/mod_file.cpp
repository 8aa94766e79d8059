/*
 * Turns a Module into the bytes of a module file. encode_module checks the counts first, allocates
 * the header and all patterns as zeros, then writes text, sample records, orders and cells at
 * fixed offsets. Sample data is appended last, so the pattern area must have its full size before
 * that. A value that fails a check throws std::invalid_argument, and no partial result is
 * returned.
 */
#include "mod_file.h"

#include <algorithm>
#include <stdexcept>

namespace tune {
namespace {

// Two-byte fields are stored high byte first: 300 becomes 01 2C.
void put16(std::vector<uint8_t>& out, size_t at, unsigned value) {
    out[at] = static_cast<uint8_t>(value >> 8);
    out[at + 1] = static_cast<uint8_t>(value);
}

// No terminator is written: the rest of the field keeps the zeros of the fresh buffer, and a text
// that fills its field ends without one.
void put_text(std::vector<uint8_t>& out, size_t at, const std::string& text, size_t size) {
    if (text.size() > size) throw std::invalid_argument("text longer than its field: " + text);
    std::copy(text.begin(), text.end(), out.begin() + at);
}

void check_sample(const Instrument& s) {
    const std::string& n = s.name;
    if (s.data.size() % 2 || s.data.size() > 2 * 0x7FFFu) throw std::invalid_argument(n + ": length");
    if (s.volume < 0 || s.volume > 64) throw std::invalid_argument(n + ": volume");
    if (s.loop_start % 2 || s.loop_length % 2 || s.loop_start < 0 || s.loop_length < 0)
        throw std::invalid_argument(n + ": loop points must be whole words");
    // A loop of 0 or 2 bytes counts as none, so its start is not compared with the data;
    // encode_module writes 0 for it.
    if (s.loop_length > 2 && static_cast<size_t>(s.loop_start + s.loop_length) > s.data.size())
        throw std::invalid_argument(n + ": loop runs past the end");
}

}  // namespace

std::vector<uint8_t> encode_module(const Module& m) {
    if (m.samples.size() > kSampleSlots) throw std::invalid_argument("more than 31 samples");
    if (m.orders.empty() || m.orders.size() > 128) throw std::invalid_argument("song length must be 1 to 128");
    if (m.restart >= 120) throw std::invalid_argument("restart position must be below 120");
    if (m.patterns.empty() || m.patterns.size() > 255) throw std::invalid_argument("1 to 255 patterns");
    const uint8_t top = *std::max_element(m.orders.begin(), m.orders.end());
    // The file stores no pattern count; readers take the highest order plus one to find where the
    // samples begin. Orders 0, 2, 1 therefore need exactly 3 patterns.
    if (top + 1u != m.patterns.size()) throw std::invalid_argument("every pattern must be named by an order");

    std::vector<uint8_t> out(kHeaderBytes + m.patterns.size() * kPatternBytes, 0);
    // The title fills the bytes before the first record, a name its record up to the length word.
    put_text(out, 0, m.title, mod::first_record);
    for (size_t i = 0; i < m.samples.size(); ++i) {
        const Instrument& s = m.samples[i];
        check_sample(s);
        const size_t at = mod::first_record + mod::record_size * i;
        put_text(out, at, s.name, mod::record_length);
        put16(out, at + mod::record_length, static_cast<unsigned>(s.data.size() / 2));
        out[at + mod::record_finetune] = 0;
        out[at + mod::record_volume] = static_cast<uint8_t>(s.volume);
        // Loop points are stored in words: start 100 and length 32 become 50 and 16. Length 1
        // marks a sample without a loop.
        const bool looped = s.loop_length > 2;
        put16(out, at + mod::record_loop_start, looped ? s.loop_start / 2 : 0);
        put16(out, at + mod::record_loop_length, looped ? s.loop_length / 2 : 1);
    }
    for (size_t i = m.samples.size(); i < kSampleSlots; ++i)
        put16(out, mod::first_record + mod::record_size * i + mod::record_loop_length, 1);
    // The song length and the restart position stand just before the order table.
    out[mod::orders_31 - 2] = static_cast<uint8_t>(m.orders.size());
    out[mod::orders_31 - 1] = m.restart;
    std::copy(m.orders.begin(), m.orders.end(), out.begin() + mod::orders_31);
    const char sig[4] = {'M', '.', 'K', '.'};
    std::copy(sig, sig + 4, out.begin() + mod::signature_offset);

    size_t at = kHeaderBytes;
    for (const Pattern& p : m.patterns)
        for (const Row& row : p)
            for (const Cell& c : row) {
                if (c.sample > kSampleSlots || c.period > 0xFFF || c.effect > 15)
                    throw std::invalid_argument("cell out of range");
                // The size test comes first, since it keeps the index within the samples; sample 0
                // skips the lookup.
                if (c.sample > m.samples.size() || (c.sample && m.samples[c.sample - 1].data.empty()))
                    throw std::invalid_argument("cell names an empty sample");
                // The sample number is split around the period. Sample 18, period 428, effect C
                // and parameter 20h give 11 AC 2C 20.
                out[at] = static_cast<uint8_t>((c.sample & 0xF0) | (c.period >> 8));
                out[at + 1] = static_cast<uint8_t>(c.period);
                out[at + 2] = static_cast<uint8_t>((c.sample & 0x0F) << 4 | c.effect);
                out[at + 3] = c.param;
                at += mod::cell_size;
            }
    for (const Instrument& s : m.samples)
        for (int8_t v : s.data) out.push_back(static_cast<uint8_t>(v));
    return out;
}

}  // namespace tune
