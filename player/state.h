// The player's working state and tables: GF1 access, the card's tables, the
// module layout, the channel records, the state object with every variable of
// the player, the pitch tables and the routines of the timer interrupt.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "mod_format.h"
#include "pc.h"
#include "player.h"

namespace player {

// ---- GF1 synthesizer access (ports at state.gus_base) ----

namespace gf1 {
// Port offsets from the base port.
constexpr uint16_t mix_control = 0x000;
constexpr uint16_t irq_status = 0x006;
constexpr uint16_t voice_select = 0x102;
constexpr uint16_t register_select = 0x103;
constexpr uint16_t data_low = 0x104;
constexpr uint16_t data_high = 0x105;
constexpr uint16_t dram_data = 0x107;

// Registers.
constexpr uint8_t voice_control = 0x00;
constexpr uint8_t frequency = 0x01;
constexpr uint8_t loop_start_high = 0x02;
constexpr uint8_t loop_start_low = 0x03;
constexpr uint8_t loop_end_high = 0x04;
constexpr uint8_t loop_end_low = 0x05;
constexpr uint8_t ramp_rate = 0x06;
constexpr uint8_t ramp_start = 0x07;
constexpr uint8_t ramp_end = 0x08;
constexpr uint8_t current_volume = 0x09;
constexpr uint8_t current_address_high = 0x0A;
constexpr uint8_t current_address_low = 0x0B;
constexpr uint8_t pan = 0x0C;
constexpr uint8_t volume_control = 0x0D;
constexpr uint8_t active_voices = 0x0E;
constexpr uint8_t dma_control = 0x41;
constexpr uint8_t dram_address_low = 0x43;
constexpr uint8_t dram_address_high = 0x44;
constexpr uint8_t timer_control = 0x45;
constexpr uint8_t sampling_control = 0x49;
constexpr uint8_t reset = 0x4C;
constexpr uint8_t read_address_high = 0x8A;
constexpr uint8_t read_address_low = 0x8B;
constexpr uint8_t irq_source = 0x8F;

// Voice control values.
constexpr uint8_t voice_stop = 0x03;
constexpr uint8_t voice_once = 0x00;
constexpr uint8_t voice_looped = 0x08;
// Volume control values.
constexpr uint8_t ramp_stop = 0x03;
constexpr uint8_t ramp_up = 0x00;
constexpr uint8_t ramp_down = 0x40;
}  // namespace gf1

void gf1_voice(uint8_t v);
void gf1_write8(uint8_t r, uint8_t b);
void gf1_write16(uint8_t r, uint16_t w);
uint8_t gf1_read8(uint8_t r);
uint16_t gf1_read16(uint8_t r);
void gf1_delay();
void gf1_poke(uint32_t a, uint8_t b);

// ---- Card set-up and GF1 tables ----

// The card's 32 voices; the player makes 20 of them active (30870 Hz output)
// and sets up and stops those 20 whatever the module's channel count.
constexpr int card_voices = 32;
constexpr int player_voices = 20;

constexpr int freq_table_size = 909;   // periods 0 to 908 (`freq_table`)
extern const std::array<uint16_t, 64> volume_table;
// The frequency word of period p (108 to 908); gus_init stores it in freq_table.
uint16_t freq_of_period(uint16_t p);

// ---- Module layout (mod_format.h) ----

struct Signature {
    char text[4];
    uint16_t channels;
};
extern const std::array<Signature, 5> mod_signatures;

// ---- Module loader ----

// Six parallel tables, entry i - 1 for sample number i.
struct SampleTable {
    uint32_t dram_start[31];
    uint16_t length[31];
    uint16_t default_volume[31];
    uint16_t finetune[31];
    uint16_t loop_start[31];
    uint16_t loop_length[31];
};
extern const uint8_t pan_table[3][16];

// The card's sample memory: 1 MB.
constexpr uint32_t dram_size = 0x100000;

// DOS wrappers: one DOS call each; the result is DOS's failure flag (true = failed).
bool dos_alloc(uint16_t paragraphs, uint16_t& segment);
bool dos_free(uint16_t segment);
bool file_open(const char* name);
bool file_read(uint16_t count, void* destination);
bool file_read(uint16_t count, pc::FarPtr destination);
bool file_close();
bool file_rewind();

// Reads the open module; false when DOS refuses a memory block (load_no_memory).
bool mod_read();

// ---- Channel and song state ----

struct channel {
    uint32_t sample_start;
    uint16_t freq;
    uint16_t volume;
    uint16_t old_volume;
    uint16_t finetune_row;
    uint16_t loop_start;
    uint16_t loop_length;
    uint16_t play_end;
    uint16_t period;
    uint8_t effect;
    uint8_t param;
    uint8_t vib_pos;
    uint8_t vib_depth;
    uint8_t vib_speed;
    uint16_t target_period;
    uint8_t porta_speed;
    uint16_t tick_in_row;
    uint8_t sample;
    uint8_t prev_sample;
    uint16_t arp_period[3];
    uint16_t arp_step;
    uint16_t trigger;
    uint16_t voice_mode;
    uint16_t start_offset;
};

// Values of `trigger`.
constexpr uint16_t trigger_none = 0;
constexpr uint16_t trigger_sample = 1;
constexpr uint16_t trigger_note = 2;

constexpr int max_channels = 8;

// ---- The player's state ----

// Every variable of the player, each with its value at program start. The
// program has one such object, `state`; state_reset puts it back to these values.
struct State {
    // The card's base port, as gus_init was given it.
    uint16_t gus_base = 0;
    // GF1 frequency words by period; gus_init fills 108 to 908.
    std::array<uint16_t, freq_table_size> freq_table{};

    // The module loader's.
    uint16_t mod_handle = 0;
    std::array<uint8_t, mod::header_size_31> mod_header{};
    uint8_t mod_31_samples = 0;
    SampleTable sample_table{};
    uint16_t load_error = load_ok;

    // The channel records and the song.
    std::array<channel, max_channels> channels{};
    uint16_t channel_count = 4;
    uint16_t speed = 0;
    uint16_t tick_countdown = 0;
    uint32_t tick_step = 0;
    uint16_t row = 0;
    uint16_t order_pos = 0;
    uint16_t break_row = 0;
    uint8_t song_length = 0;
    uint8_t restart_pos = 0;
    std::array<uint8_t, 128> order_table{};
    uint16_t pattern_seg = 0;
    // Byte position in the pattern block of channel 0's cell of the next row.
    uint32_t pattern_ptr = 0;
    // The song position whose pattern is playing, set at every pattern start
    // (kept for display; the song walk does not read it).
    uint16_t playing_pos = 0;
    // Written whole by the launcher's fades, read by the timer interrupt.
    std::atomic<uint16_t> master_volume{64};

    // The timer interrupt's.
    pc::FarPtr old_timer_vector{};
    uint32_t tick_accum = 0;
    uint16_t phase = 0;
    uint16_t bios_chain_count = 0;
};
extern State state;
// Puts every variable of the player back to its value at program start (for
// the tests and the fuzz target, which play many modules in one process).
void state_reset();

void set_tick_rate(uint16_t t);

// ---- Pitch tables ----

extern const uint16_t period_table[16][36];
extern const std::array<uint8_t, 857> note_of_period;
extern const std::array<uint8_t, 32> vibrato_table;
// The note of a period for the row step and the arpeggio: note_of_period, and
// note 0 (C-1) for the periods above 856 that it has no entry for.
uint8_t note_of(uint16_t period);

// ---- Player start, stop, interrupt and tick clock ----

constexpr uint16_t bios_chain_period = 55;

void player_irq();
void player_tick();
void player_row();

// ---- Effects ----

using EffectHandler = void (*)(channel& c, uint8_t value);
extern const std::array<EffectHandler, 16> row_effects;
extern const std::array<EffectHandler, 16> row_ext_effects;
extern const std::array<EffectHandler, 16> tick_effects;
extern const std::array<EffectHandler, 16> tick_ext_effects;

// ---- Voice output passes ----

uint16_t output_level(uint16_t v);
void ramp_down_pass();
void voice_update_pass();
void voice_start_pass();

}  // namespace player
