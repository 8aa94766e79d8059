// Real time: the machine's clock follows the wall clock. One thread, the
// program's, runs the machine: its main flow, and in between the events and
// interrupt handlers that fell due, in slices of machine time. A wait sleeps
// until its end or a slice's end; a busy main flow is interrupted at its next
// entry into the machine once a slice has passed. Other threads only post
// keys and the power switch, and take the pictures.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "keys.h"
#include "machine.h"
#include "vga.h"

namespace pc {

// The wall clock in nanoseconds from a start.
class RealTimeClock {
public:
    uint64_t now() const {
        return uint64_t(
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start_).count());
    }
    std::chrono::steady_clock::time_point at(uint64_t t) const { return start_ + std::chrono::nanoseconds(t); }

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

class RealTimeHost : public Host {
public:
    // The longest stretch of machine time a wait runs at once (a frame of the slowest mode fits).
    static constexpr uint64_t slice_ns = 20'000'000;
    // A wait whose end is this close runs on at once: its end comes before a sleep would.
    static constexpr uint64_t near_ns = 500'000;

    // The machine's clock starts at the clock's start (the sound device's, for its latency).
    RealTimeHost(Machine& m, const RealTimeClock& clock) : m_(m), clock_(clock) {}

    // ---- From any thread ----
    void key(const KeyDef& k, bool down);
    void switch_off(const std::string& reason, int status);
    // Called on the program thread when a new picture is there to take.
    void on_picture(std::function<void()> f) { on_picture_ = std::move(f); }
    // The latest picture since the last take, with the name of the program that drew it.
    bool take_picture(Image& img, std::string& program);

    // ---- On the program thread ----
    // Runs the program; returns 0 when it ended, 2 when it could not be loaded, else the switch-off's status.
    int run_program(const std::string& name);
    // After the program: the machine runs on, showing its last screen, until switched off.
    void run_on();

    // ---- Host ----
    bool wants_touch() const override { return true; }
    void touch(Machine& m) override;
    void wait_until(Machine& m, uint64_t t) override;
    void idle(Machine& m) override;
    void frame_shown(Machine& m, uint64_t index) override;

private:
    uint64_t wall() const { return clock_.now(); }
    // Takes the keys and the switch-off posted by other threads into the machine.
    void take_posted();
    // Runs every event up to the wall clock (or to `t`, when it is near), with the keys posted meanwhile;
    // `to_interrupt`: only until an interrupt has been taken.
    void run_slice(uint64_t t, bool to_interrupt);
    // Sleeps until the wall clock reaches machine time t, or something is posted.
    void sleep_until(uint64_t t);
    // Runs the machine until time t (or, `to_interrupt`, until an interrupt has been taken).
    void pace(uint64_t t, bool to_interrupt);

    Machine& m_;
    const RealTimeClock& clock_;
    uint32_t touches_ = 0;

    std::mutex mu_;
    std::condition_variable posted_cv_;
    std::atomic<bool> posted_{false};
    std::vector<std::pair<const KeyDef*, bool>> keys_;
    bool switch_off_ = false;
    std::string switch_off_reason_;
    int switch_off_status_ = 0;

    std::function<void()> on_picture_;
    std::mutex picture_mu_;
    Image picture_;
    std::string picture_program_;
    bool picture_new_ = false, have_picture_ = false;
};

}  // namespace pc
