// The four dispatch tables: effect number, or E sub-effect number, to routine.
// Effect E always goes through the E tables, so its entry in the others is unused.
#include "effects.h"

namespace player {

const std::array<EffectHandler, 16> row_effects = {
    on_row::arpeggio,         // 0xy
    no_action,                // 1xx
    no_action,                // 2xx
    on_row::tone_portamento,  // 3xx
    on_row::vibrato,          // 4xy
    no_action,                // 5xy
    no_action,                // 6xy
    no_action,                // 7xy: no tremolo
    no_action,                // 8xx
    on_row::sample_offset,    // 9xx
    no_action,                // Axy
    on_row::position_jump,    // Bxx
    on_row::set_volume,       // Cxx
    on_row::pattern_break,    // Dxy
    no_action,                // E
    on_row::set_speed,        // Fxx
};

const std::array<EffectHandler, 16> row_ext_effects = {
    no_action,                     // E0x
    on_row::fine_portamento_up,    // E1x
    on_row::fine_portamento_down,  // E2x
    no_action,                     // E3x
    no_action,                     // E4x
    no_action,                     // E5x
    no_action,                     // E6x: no pattern loop
    no_action,                     // E7x
    no_action,                     // E8x
    no_action,                     // E9x: later ticks only
    on_row::fine_volume_up,        // EAx
    on_row::fine_volume_down,      // EBx
    no_action,                     // ECx: later ticks only
    no_action,                     // EDx: the row step holds the note back
    no_action,                     // EEx: no pattern delay
    no_action,                     // EFx
};

const std::array<EffectHandler, 16> tick_effects = {
    on_tick::arpeggio,                      // 0xy
    on_tick::portamento_up,                 // 1xx
    on_tick::portamento_down,               // 2xx
    on_tick::tone_portamento,               // 3xx
    on_tick::vibrato,                       // 4xy
    on_tick::tone_portamento_volume_slide,  // 5xy
    on_tick::vibrato_volume_slide,          // 6xy
    no_action,                              // 7xy
    no_action,                              // 8xx
    no_action,                              // 9xx
    on_tick::volume_slide,                  // Axy
    no_action,                              // Bxx
    no_action,                              // Cxx
    no_action,                              // Dxy
    no_action,                              // E
    no_action,                              // Fxx
};

const std::array<EffectHandler, 16> tick_ext_effects = {
    no_action,           // E0x
    no_action,           // E1x
    no_action,           // E2x
    no_action,           // E3x
    no_action,           // E4x
    no_action,           // E5x
    no_action,           // E6x
    no_action,           // E7x
    no_action,           // E8x
    on_tick::retrigger,  // E9x
    no_action,           // EAx
    no_action,           // EBx
    on_tick::note_cut,   // ECx
    on_tick::note_delay, // EDx
    no_action,           // EEx
    no_action,           // EFx
};

}  // namespace player
