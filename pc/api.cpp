// The program API of pc.h over the running machine.
#include "dos.h"
#include "machine.h"
#include "pc.h"
#include "vga.h"
#include "video_bios.h"

namespace pc {

namespace {
// Every call from a program enters the machine here: a main flow finds the
// power switched off, or lets a real-time clock move.
inline Machine& enter() {
    Machine& m = Machine::current();
    m.enter();
    return m;
}
uint32_t lin(uint16_t seg, uint16_t off) { return FarPtr{off, seg}.linear(); }
}  // namespace

uint8_t inb(uint16_t port) { return enter().port_in8(port); }
uint16_t inw(uint16_t port) { return enter().port_in16(port); }
void outb(uint16_t port, uint8_t value) { enter().port_out8(port, value); }
void outw(uint16_t port, uint16_t value) { enter().port_out16(port, value); }

uint8_t peekb(uint16_t seg, uint16_t off) { return enter().read8(lin(seg, off)); }
uint16_t peekw(uint16_t seg, uint16_t off) {
    Machine& m = enter();
    // The offset of the high byte wraps within the segment: a word at offset FFFFh takes its high
    // byte from offset 0.
    return uint16_t(m.read8(lin(seg, off)) | m.read8(lin(seg, uint16_t(off + 1))) << 8);
}
uint32_t peekd(uint16_t seg, uint16_t off) {
    return peekw(seg, off) | uint32_t(peekw(seg, uint16_t(off + 2))) << 16;
}
// Writes of `bytes` bytes; within segment A000h they all reach the VGA.
template <int bytes>
void poke(uint16_t seg, uint16_t off, uint32_t value) {
    Machine& m = enter();
    // The test is on the segment value, so only pokes through this very segment go straight to the
    // VGA; an address inside the window formed with another segment takes the `write8` path below.
    // Both paths store the low byte first and wrap the offset at 64 KB.
    if (seg == uint16_t(Vga::window_base >> 4)) {
        Vga& vga = m.vga();
        for (int i = 0; i < bytes; ++i) vga.write(uint16_t(off + i), uint8_t(value >> (8 * i)));
        return;
    }
    for (int i = 0; i < bytes; ++i) m.write8(lin(seg, uint16_t(off + i)), uint8_t(value >> (8 * i)));
}

void pokeb(uint16_t seg, uint16_t off, uint8_t value) { poke<1>(seg, off, value); }
void pokew(uint16_t seg, uint16_t off, uint16_t value) { poke<2>(seg, off, value); }
void poked(uint16_t seg, uint16_t off, uint32_t value) { poke<4>(seg, off, value); }

uint8_t* conventional(uint16_t seg, uint16_t off, uint32_t length) {
    Machine& m = enter();
    uint32_t start = lin(seg, off);
    // The range may end exactly at either limit but not pass it. 9000h:FFF0h with length 10h ends
    // at A0000h and is granted; length 11h gives null. Callers must test for null, and what they
    // do through the pointer no longer passes through `enter()`.
    if (uint32_t(off) + length > 0x10000 || start + length > uint32_t(Dos::arena_end) << 4) return nullptr;
    return m.memory() + start;
}

void cli() { enter().cli(); }
void sti() { enter().sti(); }
void hlt() {
    Machine& m = enter();
    // Without a host this returns at once, so a caller has to test its condition again in a loop,
    // as the launcher's key polls do.
    if (Host* h = m.host()) h->idle(m);
}

FarPtr code_address(Handler handler) {
    Machine& m = enter();
    // The handler is recorded under the program whose image holds it. When that program ends, DOS
    // uses this owner to find vectors still pointing at its code and to drop its handlers.
    return m.register_handler(handler, m.dos().owner_of_code(reinterpret_cast<const void*>(handler)));
}

// Goes to the machine without `enter()`, unlike the other calls here.
void jump_far(FarPtr target) { Machine::current().call_far(target); }

namespace bios {
void set_video_mode(uint8_t mode) { enter().video_bios().set_mode(mode); }
}  // namespace bios

namespace dos {
void print(const char* text) { enter().dos().print(text); }
FarPtr get_vector(uint8_t n) { return enter().vector(n); }
void set_vector(uint8_t n, FarPtr handler) { enter().set_vector(n, handler); }
Result open(const char* name, uint8_t mode) { return enter().dos().open(name, mode); }
Result close(uint16_t handle) { return enter().dos().close(handle); }
// Fills a buffer of the host program, while `read_far` below puts the bytes into the machine's
// memory.
Result read(uint16_t handle, void* buffer, uint16_t count) {
    return enter().dos().read(handle, static_cast<uint8_t*>(buffer), count);
}
Result read_far(uint16_t handle, FarPtr buffer, uint16_t count) { return enter().dos().read_far(handle, buffer, count); }
SeekResult seek(uint16_t handle, uint8_t method, int32_t offset) { return enter().dos().seek(handle, method, offset); }
AllocResult alloc(uint16_t paragraphs) { return enter().dos().alloc(paragraphs); }
Result free(uint16_t segment) { return enter().dos().free(segment); }
Result exec(const char* name, const ExecBlock& block) { return enter().dos().exec(name, block); }
uint16_t psp() { return enter().dos().current_psp(); }
// Does not return: it throws, and the exception unwinds the program's frames back to the EXEC that
// started it.
void terminate(uint8_t code) { enter().dos().terminate(code); }
}  // namespace dos

}  // namespace pc
