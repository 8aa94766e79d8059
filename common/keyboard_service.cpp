#include "keyboard_service.h"

namespace {
constexpr uint16_t kbd_data_port = 0x60;      // the 16-bit read also brings port 61h
constexpr uint16_t kbd_control_port = 0x61;
constexpr uint8_t kbd_ack_bit = 0x80;
constexpr uint8_t extended_prefix = 0xE0;
constexpr uint8_t break_bit = 0x80;
constexpr uint16_t pic_command_port = 0x20;
constexpr uint8_t pic_eoi = 0x20;
constexpr uint8_t kbd_vector = 9;
}  // namespace

std::atomic<uint8_t> key_state[256];
uint8_t key_prefix = 0;
pc::FarPtr old_kbd_vector;

void kbd_install() {
    pc::cli();
    old_kbd_vector = pc::dos::get_vector(kbd_vector);
    pc::dos::set_vector(kbd_vector, pc::code_address(kbd_irq));
    pc::sti();
}

void kbd_remove() {
    pc::cli();
    pc::dos::set_vector(kbd_vector, old_kbd_vector);
    pc::sti();
}

// Entered with interrupts disabled and never enables them.
void kbd_irq() {
    uint16_t ports = pc::inw(kbd_data_port);
    uint8_t scan = uint8_t(ports);
    uint8_t control = uint8_t(ports >> 8);
    // The pulse on bit 7 acknowledges the byte; bit 7 is left clear.
    pc::outb(kbd_control_port, uint8_t(control | kbd_ack_bit));
    pc::outb(kbd_control_port, uint8_t(control & ~kbd_ack_bit));
    if (scan == extended_prefix) {
        key_prefix = 0x80;
    } else {
        uint8_t index = uint8_t((scan & 0x7F) + key_prefix);
        key_state[index].store(scan & break_bit ? 0 : 1, std::memory_order_relaxed);
        key_prefix = 0;
    }
    pc::outb(pic_command_port, pic_eoi);
}
