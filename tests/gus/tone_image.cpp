// A small program for the sound card's tests: sets the card up at 220h, loads
// a 32-point sine and plays three notes of about a second each, fading each
// in and out with volume ramps: 260 Hz on the left, 520 Hz 6 dB softer on the
// right, then 390 Hz on the left with 650 Hz on the right.
#include <cmath>

#include "gf1.h"
#include "pc.h"

namespace {

const gf1::Card card{0x220};
constexpr uint32_t wave_at = 0x100;
constexpr uint16_t silence = 0x4E20;

void wait_frames(int n) {
    for (int i = 0; i < n; ++i) {
        while (pc::inb(0x3DA) & 8) {}
        while (!(pc::inb(0x3DA) & 8)) {}
    }
}

void load_sine() {
    for (int i = 0; i <= 32; ++i)
        card.poke(wave_at + uint32_t(i), uint8_t(int8_t(std::lrint(127 * std::sin(2 * M_PI * (i % 32) / 32)))));
}

void ramp(uint8_t v, uint16_t from, uint16_t to) {
    card.voice(v);
    card.write8(gf1::volume_control, gf1::stop);
    card.write16(gf1::ramp_start, from < to ? from : to);
    card.write16(gf1::ramp_end, from < to ? to : from);
    card.write8(gf1::volume_control, from < to ? gf1::ramp_up : gf1::ramp_down);
}

void note_on(uint8_t v, uint16_t fc, uint16_t volume, uint8_t pan) {
    card.play(v, wave_at, wave_at, wave_at + 32, fc, silence, pan, gf1::run_looped);
    card.delay();
    ramp(v, silence, volume);
}

void note_off(uint8_t v, uint16_t volume) {
    ramp(v, volume, silence);
    wait_frames(2);
    card.voice(v);
    card.write8(gf1::voice_control, gf1::stop);
}

}  // namespace

PC_PROGRAM_ENTRY {
    card.init(20);
    for (uint8_t v = 0; v < 20; ++v) {
        card.voice(v);
        card.write8(gf1::ramp_rate, 0x3F);
        card.write16(gf1::current_volume, silence);
    }
    load_sine();
    card.mix(gf1::line_out_on);

    note_on(0, 276, 0xDF80, 0);
    wait_frames(68);
    note_off(0, 0xDF80);

    note_on(1, 552, 0xCF80, 15);
    wait_frames(68);
    note_off(1, 0xCF80);

    note_on(0, 414, 0xDF80, 0);
    note_on(1, 690, 0xDF80, 15);
    wait_frames(68);
    note_off(0, 0xDF80);
    note_off(1, 0xDF80);

    card.mix(gf1::line_out_off);
    wait_frames(10);
    pc::dos::print("three notes played$");
    pc::dos::terminate(0);
}
