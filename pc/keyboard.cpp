/*
 * Turns key presses into queued scan code bytes and hands them to the program one by one. A byte
 * moves from the queue to the data port with an IRQ 1, and the next waits for the pulse on the
 * control port. Repeats are scheduler events that feed the same queue.
 */
#include "keyboard.h"

#include <algorithm>

namespace pc {

void Keyboard::send_make(const KeyDef& key) {
    if (key.extended) push(0xE0);
    push(key.make);
}

void Keyboard::key_down(const KeyDef& key) {
    send_make(key);
    m_.scheduler().cancel(repeat_);
    // The pointer is kept for later repeats, so the KeyDef must outlive the hold; entries of the
    // key table do.
    repeating_ = &key;
    repeat_ = m_.scheduler().at(m_.now() + repeat_delay_ns, [this] { repeat(); });
}

void Keyboard::repeat() {
    repeat_ = Scheduler::none;
    if (!repeating_) return;
    send_make(*repeating_);
    repeat_ = m_.scheduler().at(m_.now() + repeat_period_ns, [this] { repeat(); });
}

void Keyboard::key_up(const KeyDef& key) {
    // Releasing another key leaves the repeat running. Both fields count, as enter and kp-enter
    // share 1Ch.
    if (repeating_ && repeating_->make == key.make && repeating_->extended == key.extended) {
        m_.scheduler().cancel(repeat_);
        repeating_ = nullptr;
    }
    if (key.extended) push(0xE0);
    push(uint8_t(key.make | 0x80));
}

void Keyboard::send(std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes) push(b);
}

void Keyboard::push(uint8_t byte) {
    queue_.push_back(byte);
    schedule_delivery();
}

void Keyboard::schedule_delivery() {
    if (full_ || queue_.empty() || delivery_ != Scheduler::none) return;
    // Deliveries stay 1 ms apart: after a byte at 5 ms, an acknowledgement at 5.2 ms gives 6 ms,
    // one at 9 ms gives 9 ms.
    uint64_t t = delivered_any_ ? std::max(m_.now(), last_delivery_ + byte_ns) : m_.now();
    delivery_ = m_.scheduler().at(t, [this] { deliver(); });
}

void Keyboard::deliver() {
    delivery_ = Scheduler::none;
    if (full_ || queue_.empty()) return;
    data_ = queue_.front();
    queue_.pop_front();
    full_ = true;
    last_delivery_ = m_.now();
    delivered_any_ = true;
    m_.raise_irq(1);
}

uint8_t Keyboard::in8(uint16_t port) {
    if (port == data_port) return data_;
    return control_;
}

void Keyboard::out8(uint16_t port, uint8_t value) {
    if (port != control_port) return;
    bool was_set = control_ & 0x80;
    control_ = value;
    if (was_set && !(value & 0x80) && full_) {   // the end of the pulse acknowledges the byte
        full_ = false;
        schedule_delivery();
    }
}

}  // namespace pc
