// A program that prints its command tail and the first bytes of its two FCBs from its PSP.
#include <initializer_list>

#include "pc.h"

PC_PROGRAM_ENTRY {
    uint16_t psp = pc::dos::psp();
    char text[200];
    int n = 0;
    uint8_t length = pc::peekb(psp, 0x80);
    text[n++] = char('0' + length);
    text[n++] = '[';
    for (uint8_t i = 0; i < length; ++i) text[n++] = char(pc::peekb(psp, uint16_t(0x81 + i)));
    text[n++] = ']';
    const char hex[] = "0123456789ABCDEF";
    for (uint16_t at : {0x5C, 0x6C}) {
        uint8_t b = pc::peekb(psp, at);
        text[n++] = hex[b >> 4];
        text[n++] = hex[b & 15];
    }
    text[n++] = pc::peekb(psp, uint16_t(0x81 + length)) == 0x0D ? 'r' : '?';
    text[n++] = '$';
    pc::dos::print(text);
}
