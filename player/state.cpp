// Channel records, song globals and the tempo.
#include "state.h"

namespace player {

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
uint32_t pattern_ptr = 0;
uint16_t playing_pos = 0;
std::atomic<uint16_t> master_volume{64};

// tick_step = floor(t x 2^32 / 1000), in two divisions by the nominal 1000
// interrupts a second. Its callers run with the timer interrupt held off or
// inside it, and the accumulator keeps its value.
void set_tick_rate(uint16_t t) {
    uint32_t scaled = uint32_t(t) << 16;
    uint32_t high = scaled / 1000;
    uint32_t r = scaled % 1000;
    uint32_t low = (r << 16) / 1000;
    tick_step = high << 16 | low;
}

}  // namespace player
