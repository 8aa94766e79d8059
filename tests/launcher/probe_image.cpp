// A stand-in for a display program: prints one line through DOS with what it
// found when it started: the video mode, a checksum of the DAC, the number of
// lit bytes of video memory, its command tail and the int 9 vector.
#include <cstdint>

#include "pc.h"

namespace {

char* put_text(char* p, const char* s) {
    while (*s) *p++ = *s++;
    return p;
}

char* put_hex(char* p, uint32_t v, int digits) {
    for (int i = digits - 1; i >= 0; --i) *p++ = "0123456789ABCDEF"[(v >> (4 * i)) & 15];
    return p;
}

}  // namespace

PC_PROGRAM_ENTRY {
    uint8_t mode = pc::peekb(0x40, 0x49);
    // FNV-1a over the 768 bytes of the DAC, read from entry 0.
    uint32_t dac = 2166136261u;
    pc::outb(0x3C7, 0);
    for (int i = 0; i < 768; ++i) dac = (dac ^ pc::inb(0x3C9)) * 16777619u;
    uint32_t lit = 0;
    for (uint32_t off = 0; off < 64000; ++off) lit += pc::peekb(0xA000, uint16_t(off)) != 0;
    uint16_t psp = pc::dos::psp();
    pc::FarPtr int9 = pc::dos::get_vector(9);

    char line[128];
    char* p = put_text(line, PROBE_NAME " mode ");
    p = put_hex(p, mode, 2);
    p = put_text(p, " dac ");
    p = put_hex(p, dac, 8);
    p = put_text(p, " lit ");
    p = put_hex(p, lit, 5);
    p = put_text(p, " tail ");
    p = put_hex(p, pc::peekb(psp, 0x80), 2);
    p = put_hex(p, pc::peekb(psp, 0x81), 2);
    p = put_text(p, " int9 ");
    p = put_hex(p, int9.seg, 4);
    p = put_text(p, ":");
    p = put_hex(p, int9.off, 4);
    p = put_text(p, "\n\r$");
    *p = 0;
    pc::dos::print(line);
    pc::dos::terminate(0);
}
