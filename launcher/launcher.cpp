/*
 * Asks on the console whether there is a GUS and at which port, starts the music if so, and runs
 * two programs one after the other between a fade-in and a closing fade. `launcher_main()` sets
 * the order; the two wait functions poll `key_state`, so they work only between `kbd_install()`
 * and `kbd_remove()`. The answers travel in `gus_present` and `gus_base`, and `music_playing`
 * keeps the fades away from a player that did not start.
 */
#include "launcher.h"

#include "keyboard_service.h"
#include "music_control.h"
#include "retrace_wait.h"
#include "vga_access.h"

namespace {
constexpr int fade_in_steps = 64;
constexpr uint8_t mode_graphics = 0x13;
constexpr uint8_t mode_text = 0x03;
constexpr uint16_t psp_fcb1 = 0x5C;
constexpr uint16_t psp_fcb2 = 0x6C;

// Set when the music start-up got the player running.
bool music_playing = false;
}  // namespace

uint8_t gus_present = 0;
uint16_t gus_base = 0x200;
pc::dos::ExecBlock exec_block;

// A line break is LF, then CR.
const char greeting_text[] =
    "\n\r"
    "KORVEN are proud to present <<<PX27 Report>>>"
    "\n\r\n\r"
    "Do you have a GUS? [Y/N]: $";
const char port_prompt_text[] =
    "Y"
    "\n\r"
    "Port Address? 210h-260h [1-6]: $";
const char* const port_texts[6] = {"210h$", "220h$", "230h$", "240h$", "250h$", "260h$"};

#define BULLET "                \xFE "   // sixteen blanks, a small filled square (code page 437), a blank
const char closing_text[] =
    "That was the PX27 Report by KORVEN. Thanks for watching!\n\r"
    "\n\r"
    "Contact us if you are either:         \n\r"
    "\n\r"
    BULLET "female and good looking\n\r"
    BULLET "a good european coder and want to join\n\r"
    BULLET "a talented european swapper and want to join\n\r"
    BULLET "bored and feel like dropping us a line :)\n\r"
    "\n\r"
    "$";
#undef BULLET

const char title_show_name[] = "kvn_px27.003 ";
const char viewer_name[] = "kvn_px27.000 ";
// The first byte is the tail's length: 0, so the blank after it does not count as text.
const uint8_t exec_tail[4] = {0x00, 0x20, 0x0D, 0x00};

bool wait_for_answer() {
    for (;;) {
        if (key_state[scan::n] == 1) return false;
        if (key_state[scan::y] == 1) {
            pc::dos::print(port_prompt_text);
            return true;
        }
        pc::hlt();
    }
}

void wait_for_port() {
    for (;;) {
        // The digit keys' scan codes are consecutive, so `k` gives both the key and the text: key
        // 3 prints `port_texts[2]`, "230h".
        for (int k = 1; k <= 6; ++k)
            if (key_state[scan::digit_1 + k - 1] == 1) {
                pc::dos::print(port_texts[k - 1]);
                // Adds to the starting value 200h instead of replacing it, so this may run only
                // once: 200h + 10h x 3 = 230h.
                gus_base = uint16_t(gus_base + 0x10 * k);
                return;
            }
        pc::hlt();
    }
}

void exec_program(const char* name) {
    // The launcher's state lives on across the call in this C++ frame: no stack position to save.
    uint16_t psp = pc::dos::psp();
    exec_block.env_seg = 0;
    exec_block.tail = exec_tail;
    // Passes on the launcher's own two file control blocks, at their fixed offsets in its PSP.
    exec_block.fcb1 = pc::FarPtr{psp_fcb1, psp};
    exec_block.fcb2 = pc::FarPtr{psp_fcb2, psp};
    (void)pc::dos::exec(name, exec_block);
}

void launcher_main() {
    kbd_install();
    pc::dos::print(greeting_text);
    if (wait_for_answer()) {
        wait_for_port();
        gus_present = 1;
    }
    if (gus_present == 1) music_playing = music_start();
    kbd_remove();
    vga::set_mode(mode_graphics);
    // Waits 128 retraces with or without music, so the pause before the first program has the same
    // length; with music the volume climbs from 0 to 64.
    for (int step = 0; step < fade_in_steps; ++step) {
        wait_retrace();
        wait_retrace();
        if (gus_present == 1 && music_playing) music_fade_in_step();
    }
    // The outcome is dropped: if the first program cannot be run, the second is still tried and
    // the closing text still appears.
    exec_program(title_show_name);
    exec_program(viewer_name);
    if (gus_present == 1 && music_playing) music_closing_fade();
    vga::set_mode(mode_text);
    pc::dos::print(closing_text);
    pc::dos::terminate(0);
}
