/*
 * Runs the machine in step with the wall clock on the program thread, while other threads post
 * keys and a switch-off and collect pictures. Posts wait under mu_ until the program thread takes
 * them between slices or on a touch; pictures go the other way under picture_mu_. Waits and halts
 * go through pace, which alternates running a slice with sleeping, and check_power then ends the
 * run by an exception if the power is off.
 */
#include "real_time_host.h"

#include <cstdio>

#include "dos.h"
#include "keyboard.h"
#include "options.h"

namespace pc {

namespace {
// A busy main flow looks at the wall clock every this many entries into the machine.
constexpr uint32_t touches_per_clock_read = 64;
}  // namespace

// ---- From any thread ----

void RealTimeHost::key(const KeyDef& k, bool down) {
    {
        std::lock_guard l(mu_);
        // Only the address is kept, so the KeyDef must live until the program thread has taken the
        // event.
        keys_.emplace_back(&k, down);
        posted_ = true;
    }
    posted_cv_.notify_all();
}

void RealTimeHost::switch_off(const std::string& reason, int status) {
    {
        std::lock_guard l(mu_);
        // The first request wins; later ones change neither reason nor status.
        if (!switch_off_) {
            switch_off_ = true;
            switch_off_reason_ = reason;
            switch_off_status_ = status;
        }
        posted_ = true;
    }
    posted_cv_.notify_all();
}

bool RealTimeHost::take_picture(Image& img, std::string& program) {
    std::lock_guard l(picture_mu_);
    if (!picture_new_) return false;
    std::swap(img, picture_);
    program = picture_program_;
    picture_new_ = false;
    return true;
}

// ---- The program thread ----

void RealTimeHost::take_posted() {
    std::vector<std::pair<const KeyDef*, bool>> keys;
    bool off;
    std::string reason;
    int status;
    {
        std::lock_guard l(mu_);
        // Everything is moved out under the lock and acted on after it, so posting threads never
        // wait for the machine to run.
        keys.swap(keys_);
        off = switch_off_;
        reason = switch_off_reason_;
        status = switch_off_status_;
        posted_ = false;
    }
    if (off) m_.power_off(reason, status);
    for (auto [k, down] : keys) down ? m_.keyboard().key_down(*k) : m_.keyboard().key_up(*k);
    if (!keys.empty()) m_.run_until(m_.now());   // the keyboard sends the first byte at once
}

void RealTimeHost::run_slice(uint64_t t, bool to_interrupt) {
    uint64_t w = wall();
    // A target at most near_ns ahead of the wall clock is run to at once, without a sleep;
    // otherwise the slice stops at the present.
    uint64_t end = t <= w + near_ns ? t : w;
    if (to_interrupt) {
        // A halt ends at the interrupt that wakes it, as the processor's does: event time by event time.
        uint64_t before = m_.interrupts_taken();
        for (uint64_t next; (next = m_.scheduler().next_time()) <= end && !m_.powered_off();) {
            m_.run_until(next);
            if (m_.interrupts_taken() != before) return;
        }
    }
    m_.run_until(end);
    if (posted_.load()) take_posted();
}

void RealTimeHost::sleep_until(uint64_t t) {
    std::unique_lock l(mu_);
    // The flag is set under mu_ and tested under it here, so a post made just before the wait is
    // not missed.
    posted_cv_.wait_until(l, clock_.at(t), [&] { return posted_.load(); });
}

void RealTimeHost::pace(uint64_t t, bool to_interrupt) {
    // Counted once for all slices, so an interrupt raised by a posted key ends a halt as well.
    uint64_t before = m_.interrupts_taken();
    for (;;) {
        run_slice(t, to_interrupt);
        if (m_.powered_off() || m_.now() >= t || (to_interrupt && m_.interrupts_taken() != before)) return;
        sleep_until(std::min(t, m_.now() + slice_ns));
    }
}

void RealTimeHost::touch(Machine& m) {
    // A relaxed read is enough for a hint: take_posted locks mu_ before it reads the data.
    if (posted_.load(std::memory_order_relaxed)) {
        take_posted();
        m.check_power();
    }
    if (++touches_ % touches_per_clock_read) return;
    // Like an interrupt between two instructions: what fell due while the main flow was busy runs now.
    uint64_t w = wall();
    if (w >= m.now() + slice_ns) {
        m.run_until(w);
        m.check_power();
    }
}

void RealTimeHost::wait_until(Machine& m, uint64_t t) {
    pace(t, false);
    m.check_power();
}

void RealTimeHost::idle(Machine& m) {
    // With no end time, only an interrupt or power off ends this.
    pace(UINT64_MAX, true);
    m.check_power();
}

void RealTimeHost::frame_shown(Machine& m, uint64_t) {
    // An unchanged screen is not sent again, except that the first picture always goes out.
    if (have_picture_ && !m.vga().picture_changed()) return;
    Image img = m.vga().last_picture();
    {
        std::lock_guard l(picture_mu_);
        picture_ = std::move(img);
        std::string program = m.dos().running_program();
        // Between programs the name is empty, so the last one stays with the picture.
        if (!program.empty()) picture_program_ = program;
        picture_new_ = true;
    }
    have_picture_ = true;
    // Called after the lock is released, so the callback may itself call take_picture.
    if (on_picture_) on_picture_();
}

int RealTimeHost::run_program(const std::string& name) {
    try {
        uint16_t code = 0;
        if (!m_.dos().run_program(name, code)) {
            report_cannot_load(name, m_.dos().load_error(), code);
            return 2;
        }
    } catch (const PowerOff& off) {
        return off.status;
    }
    return 0;
}

void RealTimeHost::run_on() {
    try {
        // Keeps the machine alive with no program; the PowerOff exception is the way out.
        for (;;) idle(m_);
    } catch (const PowerOff&) {
    }
}

}  // namespace pc
