/*
 * Polls the status bit until it clears, then until it sets.
 */
#include "retrace_wait.h"

#include "vga_access.h"

void wait_retrace() {
    while (vga::retrace_status() & vga::retrace_bit) {}
    while (!(vga::retrace_status() & vga::retrace_bit)) {}
}
