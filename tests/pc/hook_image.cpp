// A program that takes over int 9 and ends without giving it back, from a
// nested call, with a block of memory still allocated.
#include "pc.h"

namespace {
void handler() { pc::outb(0x20, 0x20); }
[[noreturn]] void finish_deep_inside(int depth) {
    if (depth == 0) pc::dos::terminate(7);
    finish_deep_inside(depth - 1);
}
}  // namespace

PC_PROGRAM_ENTRY {
    pc::dos::set_vector(9, pc::code_address(handler));
    (void)pc::dos::alloc(0x100);
    pc::dos::print("hooked$");
    finish_deep_inside(3);
}
