// Builds MOD module files in memory, byte for byte, for fixtures.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct ModSample {
    uint16_t length_words = 0;   // the record's length word
    uint8_t finetune = 0;
    uint8_t volume = 64;
    uint16_t loop_start = 0;     // words (31 samples) or bytes (15 samples), as stored
    uint16_t loop_length = 1;
    std::vector<uint8_t> data;   // written after the patterns; padded or cut to 2 x length_words unless raw_data
    bool raw_data = false;       // write `data` as it stands, whatever the length word says
};

struct ModBuilder {
    std::string signature = "M.K.";   // four bytes, or "" for a 15-sample module
    int channels = 4;
    uint8_t song_length = 1;
    uint8_t restart = 127;
    std::array<uint8_t, 128> orders{};
    std::vector<ModSample> samples;    // sample 1 first
    std::vector<std::vector<uint8_t>> patterns;
    // Bytes after the sample data (or, with truncate_at, a shorter file).
    size_t truncate_at = SIZE_MAX;

    bool has_31_samples() const { return !signature.empty(); }
    int pattern_bytes() const { return 256 * channels; }
    int pattern_count() const { return *std::max_element(orders.begin(), orders.end()) + 1; }

    std::vector<uint8_t>& pattern(int p) {
        if (int(patterns.size()) <= p) patterns.resize(p + 1, std::vector<uint8_t>(pattern_bytes(), 0));
        return patterns[p];
    }
    // A cell as the format packs it.
    void cell(int p, int row, int ch, uint8_t sample, uint16_t period, uint8_t effect = 0, uint8_t param = 0) {
        uint8_t* c = &pattern(p)[size_t(4 * channels * row + 4 * ch)];
        c[0] = uint8_t((sample & 0xF0) | ((period >> 8) & 0x0F));
        c[1] = uint8_t(period);
        c[2] = uint8_t((sample & 0x0F) << 4 | (effect & 0x0F));
        c[3] = param;
    }
    ModSample& sample(int number) {
        if (int(samples.size()) < number) samples.resize(number);
        return samples[number - 1];
    }

    std::vector<uint8_t> bytes() const {
        int records = has_31_samples() ? 31 : 15;
        std::vector<uint8_t> out(has_31_samples() ? 1084 : 600, 0);
        const char title[] = "fixture";
        std::copy(title, title + 7, out.begin());
        for (int i = 0; i < records && i < int(samples.size()); ++i) {
            const ModSample& s = samples[i];
            uint8_t* r = &out[20 + 30 * i];
            r[22] = uint8_t(s.length_words >> 8);
            r[23] = uint8_t(s.length_words);
            r[24] = s.finetune;
            r[25] = s.volume;
            r[26] = uint8_t(s.loop_start >> 8);
            r[27] = uint8_t(s.loop_start);
            r[28] = uint8_t(s.loop_length >> 8);
            r[29] = uint8_t(s.loop_length);
        }
        size_t orders_at = has_31_samples() ? 952 : 472;
        out[orders_at - 2] = song_length;
        out[orders_at - 1] = restart;
        std::copy(orders.begin(), orders.end(), out.begin() + orders_at);
        if (has_31_samples()) std::copy(signature.begin(), signature.begin() + 4, out.begin() + 1080);
        for (int p = 0; p < pattern_count(); ++p) {
            if (p < int(patterns.size()))
                out.insert(out.end(), patterns[p].begin(), patterns[p].end());
            else
                out.insert(out.end(), size_t(pattern_bytes()), 0);
        }
        for (int i = 0; i < records && i < int(samples.size()); ++i) {
            const ModSample& s = samples[i];
            std::vector<uint8_t> d = s.data;
            if (!s.raw_data) d.resize(size_t(s.length_words) * 2, 0);
            out.insert(out.end(), d.begin(), d.end());
        }
        if (truncate_at < out.size()) out.resize(truncate_at);
        return out;
    }
};

// n bytes of a recognisable ramp, starting at `first`.
inline std::vector<uint8_t> ramp_bytes(size_t n, uint8_t first = 1) {
    std::vector<uint8_t> d(n);
    for (size_t i = 0; i < n; ++i) d[i] = uint8_t(first + i);
    return d;
}
