// The virtual PC as a program sees it: ports, real-mode memory, the interrupt
// flag, the video BIOS and DOS. Program images include only this header.
#pragma once

#include <cstdint>

namespace pc {

// A real-mode far pointer: offset word, then segment word, as stored in memory.
struct FarPtr {
    uint16_t off = 0;
    uint16_t seg = 0;
    constexpr uint32_t linear() const { return ((uint32_t(seg) << 4) + off) & 0xFFFFF; }
    constexpr bool operator==(const FarPtr&) const = default;
};

// An interrupt handler of a program (or of the BIOS). It returns as IRET does.
using Handler = void (*)();

// ---- Port I/O ----
uint8_t inb(uint16_t port);
uint16_t inw(uint16_t port);
void outb(uint16_t port, uint8_t value);
void outw(uint16_t port, uint16_t value);

// ---- Real-mode memory (1 MB, addresses wrap at 1 MB) ----
// Segment A000h reaches the VGA planes through the sequencer's map mask.
uint8_t peekb(uint16_t seg, uint16_t off);
uint16_t peekw(uint16_t seg, uint16_t off);
uint32_t peekd(uint16_t seg, uint16_t off);
void pokeb(uint16_t seg, uint16_t off, uint8_t value);
void pokew(uint16_t seg, uint16_t off, uint16_t value);
void poked(uint16_t seg, uint16_t off, uint32_t value);
// Direct access to `length` bytes of conventional memory from seg:off; nullptr
// when the range leaves conventional memory (below A000h) or the 64 KB segment.
uint8_t* conventional(uint16_t seg, uint16_t off, uint32_t length);

// ---- Processor ----
void cli();   // disable interrupts
void sti();   // enable interrupts (pending ones are taken at once)
void hlt();   // idle: wait for the next interrupt
// The far address of a handler of the calling image (the same address every
// time for the same handler while the image is loaded).
FarPtr code_address(Handler handler);
// Continue in the handler at a far address, as a far jump to a saved vector does.
void jump_far(FarPtr target);

// ---- Video BIOS, int 10h ----
namespace bios {
void set_video_mode(uint8_t mode);   // function 00h: modes 03h and 13h
}

// ---- DOS, int 21h ----
namespace dos {
// The carry flag, and AX: the result, or the DOS error code when carry is set.
struct Result {
    bool carry = false;
    uint16_t ax = 0;
};
struct SeekResult {
    bool carry = false;
    uint32_t position = 0;   // DX:AX
    uint16_t error = 0;
};
struct AllocResult {
    bool carry = false;
    uint16_t segment = 0;    // AX on success
    uint16_t error = 0;      // AX on failure
    uint16_t largest = 0;    // BX on failure: the largest free block, paragraphs
};
// The EXEC parameter block (function 4B00h). The command tail lives in the
// caller's image: a length byte, the text, a carriage return.
struct ExecBlock {
    uint16_t env_seg = 0;          // 0: a copy of the caller's environment
    const uint8_t* tail = nullptr;
    FarPtr fcb1;
    FarPtr fcb2;
};

enum Error : uint16_t {
    invalid_function = 1,
    file_not_found = 2,
    path_not_found = 3,
    too_many_open_files = 4,
    access_denied = 5,
    invalid_handle = 6,
    arena_trashed = 7,
    insufficient_memory = 8,
    invalid_block = 9,
    bad_format = 11,
    invalid_access = 12,
};

void print(const char* text);                    // 09h: up to the '$'
FarPtr get_vector(uint8_t n);                     // 35h
void set_vector(uint8_t n, FarPtr handler);       // 25h
Result open(const char* name, uint8_t mode);      // 3Dh: AX = handle
Result close(uint16_t handle);                    // 3Eh
Result read(uint16_t handle, void* buffer, uint16_t count);      // 3Fh into the program's memory
Result read_far(uint16_t handle, FarPtr buffer, uint16_t count); // 3Fh into real-mode memory
SeekResult seek(uint16_t handle, uint8_t method, int32_t offset); // 42h
AllocResult alloc(uint16_t paragraphs);           // 48h
Result free(uint16_t segment);                    // 49h
Result exec(const char* name, const ExecBlock& block);  // 4B00h
uint16_t psp();                                   // 62h
[[noreturn]] void terminate(uint8_t code);        // 4Ch
}  // namespace dos

}  // namespace pc

// Each program image defines its entry with this.
#define PC_PROGRAM_ENTRY extern "C" __attribute__((visibility("default"))) void program_entry()
