// The keyboard and its controller: scan code set 1 bytes, one at a time on
// port 60h with IRQ 1; a pulse on bit 7 of port 61h acknowledges a byte.
// A held key repeats its make code (typematic: 500 ms, then 10.9 a second).
#pragma once

#include <deque>

#include "keys.h"
#include "machine.h"

namespace pc {

class Keyboard : public PortDevice {
public:
    static constexpr uint16_t data_port = 0x60;
    static constexpr uint16_t control_port = 0x61;
    static constexpr uint64_t byte_ns = 1'000'000;            // one byte on the keyboard's serial line
    static constexpr uint64_t repeat_delay_ns = 500'000'000;
    static constexpr uint64_t repeat_period_ns = 91'743'119;  // 10.9 a second

    explicit Keyboard(Machine& m) : m_(m) {}

    void key_down(const KeyDef& key);
    void key_up(const KeyDef& key);
    // Raw bytes as the keyboard would send them.
    void send(std::initializer_list<uint8_t> bytes);
    size_t queued() const { return queue_.size(); }

    uint8_t in8(uint16_t port) override;
    void out8(uint16_t port, uint8_t value) override;

private:
    void send_make(const KeyDef& key);
    void push(uint8_t byte);
    void schedule_delivery();
    void deliver();
    void repeat();

    Machine& m_;
    std::deque<uint8_t> queue_;
    uint8_t data_ = 0;
    bool full_ = false;          // a byte waits to be acknowledged
    uint8_t control_ = 0;
    uint64_t last_delivery_ = 0;
    bool delivered_any_ = false;
    Scheduler::Id delivery_ = Scheduler::none;
    const KeyDef* repeating_ = nullptr;
    Scheduler::Id repeat_ = Scheduler::none;
};

}  // namespace pc
