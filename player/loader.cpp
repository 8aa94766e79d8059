// The module loader: header, order table, pattern block, samples into the
// card's DRAM through a 64 KB staging buffer, and the voices' pans.
#include <cstring>

#include "state.h"

namespace player {

const std::array<Signature, 5> mod_signatures = {{
    {{'M', '.', 'K', '.'}, 4},
    {{'F', 'L', 'T', '4'}, 4},
    {{'6', 'C', 'H', 'N'}, 6},
    {{'8', 'C', 'H', 'N'}, 8},
    {{'O', 'C', 'T', 'A'}, 8},
}};

// GF1 pan positions (0 left to 15 right) of voices 0-15, one row per channel count.
const uint8_t pan_table[3][16] = {
    {1, 14, 14, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},       // 4 channels
    {1, 14, 14, 14, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},      // 6 channels
    {1, 1, 14, 14, 14, 4, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0},      // 8 channels
};

// ---- DOS wrappers ----

bool dos_alloc(uint16_t paragraphs, uint16_t& segment) {
    pc::dos::AllocResult r = pc::dos::alloc(paragraphs);
    if (!r.carry) segment = r.segment;
    return r.carry;
}

bool dos_free(uint16_t segment) { return pc::dos::free(segment).carry; }

bool file_open(const char* name) {
    pc::dos::Result r = pc::dos::open(name, 0);   // read only
    if (r.carry) {
        state.load_error = load_cannot_open;
        return true;
    }
    state.mod_handle = r.ax;
    return false;
}

bool file_read(uint16_t count, void* destination) { return pc::dos::read(state.mod_handle, destination, count).carry; }

bool file_read(uint16_t count, pc::FarPtr destination) {
    return pc::dos::read_far(state.mod_handle, destination, count).carry;
}

bool file_close() { return pc::dos::close(state.mod_handle).carry; }

bool file_rewind() { return pc::dos::seek(state.mod_handle, 0, 0).carry; }

// ---- Loading ----

namespace {

constexpr uint16_t staging_paragraphs = 4096;   // 64 KB
constexpr uint32_t window = 0x10000;
constexpr uint16_t window_paragraphs = 0x1000;

uint16_t word_at(uint32_t offset) { return uint16_t(state.mod_header[offset] << 8 | state.mod_header[offset + 1]); }

// Clears `bytes` of real memory from seg:0, 64 KB window by window.
void clear_block(uint16_t seg, uint32_t bytes) {
    for (uint32_t done = 0; done < bytes; done += window) {
        uint32_t n = bytes - done < window ? bytes - done : window;
        if (uint8_t* p = pc::conventional(uint16_t(seg + done / 16), 0, n)) std::memset(p, 0, n);
    }
}

// Passes over `bytes` of the file by reading them into the staging buffer.
void skip_bytes(uint16_t staging_seg, uint32_t bytes) {
    while (bytes > 0) {
        uint16_t n = bytes > 0xFFFF ? 0xFFFF : uint16_t(bytes);
        file_read(n, pc::FarPtr{0, staging_seg});
        bytes -= n;
    }
}

void set_pans() {
    int pan_row = state.channel_count / 2 - 2;
    for (int v = 0; v < state.channel_count; ++v) {
        gf1_voice(uint8_t(v));
        gf1_write8(gf1::pan, pan_table[pan_row][v]);
    }
}

// One sample record: its data from the file into DRAM at `upload`, its entries.
void load_sample(int i, uint16_t record, uint16_t staging_seg, uint32_t& upload) {
    state.sample_table.length[i] = 0;
    uint16_t words = word_at(record + mod::record_length);
    uint32_t file_bytes = uint32_t(words) * 2;
    // A length word of 8000h or more announces 64 KB of data or more, which the
    // 16-bit byte length cannot hold: the sample keeps its first 65534 bytes
    // (7FFFh words) and the rest of its data are passed over in the file.
    uint32_t n = file_bytes > 0xFFFE ? 0xFFFE : file_bytes;
    if (words >= 3) {
        uint8_t* staging = pc::conventional(staging_seg, 0, n);
        // Bytes that a file ending early does not give stay silent (0).
        std::memset(staging, 0, n);
        file_read(uint16_t(n), pc::FarPtr{0, staging_seg});
        // A sample that would pass the end of the card's 1 MB stays empty: its
        // data are read and dropped, and the later samples are tried in turn.
        if (upload + n + 1 <= dram_size) {
            state.sample_table.length[i] = uint16_t(n);
            state.sample_table.dram_start[i] = upload;
            for (uint32_t j = 0; j < n; ++j) gf1_poke(upload + j, staging[j]);
            // The last byte once more, for the interpolation past the end.
            gf1_poke(upload + n, staging[n - 1]);
            upload += n + 1;
        }
        skip_bytes(staging_seg, file_bytes - n);
    } else {
        // 1 or 2 words: too short to play; their bytes are passed over.
        skip_bytes(staging_seg, file_bytes);
    }
    state.sample_table.finetune[i] = state.mod_header[record + mod::record_finetune];
    state.sample_table.default_volume[i] = state.mod_header[record + mod::record_volume];

    uint32_t s = word_at(record + mod::record_loop_start);
    uint32_t l = word_at(record + mod::record_loop_length);
    if (state.mod_31_samples) {
        s *= 2;
        l *= 2;
    }
    uint32_t length = state.sample_table.length[i];
    // Worked out beyond 16 bits, so that a huge loop cannot wrap back into the
    // sample. A loop that starts at or past the end gives no loop.
    if (s + l > length) {
        if (s < length) {
            l = length - s;
        } else {
            s = 0;
            l = 0;
        }
    }
    state.sample_table.loop_length[i] = uint16_t(l);
    state.sample_table.loop_start[i] = uint16_t(s);
}

// The pattern block and the samples; false when DOS refuses a block.
bool read_patterns_and_samples() {
    // The pattern count, counted beyond 8 bits: an order byte of 255 asks for
    // 256 patterns, not for none, so that every order entry names a pattern of
    // the block.
    uint32_t patterns = 0;
    for (uint8_t p : state.order_table)
        if (p > patterns) patterns = p;
    patterns += 1;
    uint32_t size = patterns * 256 * state.channel_count;
    if (dos_alloc(uint16_t(size / 16), state.pattern_seg)) return false;
    // Patterns that a file ending early does not hold play as empty rows.
    clear_block(state.pattern_seg, size);
    uint32_t whole = size / window;
    for (uint32_t k = 0; k < whole; ++k) {
        uint16_t seg = uint16_t(state.pattern_seg + k * window_paragraphs);
        file_read(0xFFFF, pc::FarPtr{0, seg});
        file_read(1, pc::FarPtr{0xFFFF, seg});
    }
    file_read(uint16_t(size % window), pc::FarPtr{0, uint16_t(state.pattern_seg + whole * window_paragraphs)});

    // The pattern block stays allocated and read if this fails.
    uint16_t staging_seg = 0;
    if (dos_alloc(staging_paragraphs, staging_seg)) return false;
    int samples = state.mod_31_samples ? 31 : 15;
    uint32_t upload = 0;
    for (int i = 0; i < samples; ++i)
        load_sample(i, uint16_t(mod::first_record + mod::record_size * i), staging_seg, upload);
    dos_free(staging_seg);
    return true;
}

}  // namespace

bool mod_read() {
    state.mod_header.fill(0);   // a short file leaves zeros, not an earlier file's bytes
    file_read(mod::header_size_31, state.mod_header.data());
    state.channel_count = 4;

    uint16_t orders = mod::orders_15;
    state.mod_31_samples = 0;
    for (const Signature& sig : mod_signatures) {
        if (std::memcmp(&state.mod_header[mod::signature_offset], sig.text, 4) == 0) {
            state.mod_31_samples = 1;
            state.channel_count = sig.channels;
            orders = mod::orders_31;
            break;
        }
    }
    if (!state.mod_31_samples) {
        // No signature: a 15-sample module, whose patterns start at offset 600.
        file_rewind();
        state.mod_header.fill(0);
        file_read(mod::header_size_15, state.mod_header.data());
    }

    // A song length above 128 would walk past the order table: 128 entries play.
    state.song_length = state.mod_header[orders - 2] > 128 ? 128 : state.mod_header[orders - 2];
    state.restart_pos = state.mod_header[orders - 1];
    std::memcpy(state.order_table.data(), &state.mod_header[orders], state.order_table.size());

    bool ok = read_patterns_and_samples();
    state.load_error = ok ? load_ok : load_no_memory;
    set_pans();   // after a refused block too
    return ok;
}

LoadResult mod_load(const char* name) {
    if (file_open(name)) return {false, state.load_error};
    bool ok = mod_read();
    // The file is closed after a failed read too, so that no handle stays open.
    file_close();
    return {ok, state.load_error};
}

}  // namespace player
