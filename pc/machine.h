// The machine: memory, the port bus, the event schedule in integer time, the
// interrupt flag and interrupt dispatch, and the devices. Hosts drive it.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "pc.h"
#include "scheduler.h"

namespace pc {

class Pic;
class Pit;
class Keyboard;
class Vga;
class VideoBios;
class Dos;
class SoundOutput;
class EventLog;
class Gus;
class Host;

// A device that answers on I/O ports. 16-bit accesses split into two byte
// accesses (low byte at the port, high byte at port + 1) unless overridden.
class PortDevice {
public:
    virtual ~PortDevice() = default;
    virtual uint8_t in8(uint16_t port) = 0;
    virtual void out8(uint16_t port, uint8_t value) = 0;
    virtual uint16_t in16(uint16_t port) { return uint16_t(in8(port) | in8(uint16_t(port + 1)) << 8); }
    virtual void out16(uint16_t port, uint16_t value) {
        out8(port, uint8_t(value));
        out8(uint16_t(port + 1), uint8_t(value >> 8));
    }
};

// Thrown through the running program when the PC is switched off (window
// closed, time bound reached).
struct PowerOff {
    std::string reason;
    int status;
};

// Thrown by DOS terminate; caught by the EXEC that started the program.
struct ProgramExit {
    uint8_t code;
};

struct MachineConfig {
    std::string dos_dir = ".";   // the current directory of DOS
    bool gus = true;
    uint16_t gus_port = 0x220;
    bool verbose = false;        // the PC's notes on what it mended go to stderr
};

class Machine {
public:
    static constexpr uint64_t ns_per_s = 1'000'000'000;
    static constexpr uint32_t memory_size = 0x100000;

    explicit Machine(MachineConfig config = {});
    ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    // The machine the program API reaches (one per process at a time).
    static Machine& current() {
        if (!current_) no_machine();
        return *current_;
    }
    static Machine* current_or_null() { return current_; }

    const MachineConfig& config() const { return config_; }
    // Back to power-on where it stands, without new memory: memory, clock, schedule,
    // processor, handlers and every device as the constructor leaves them; devices
    // and ports added from outside are gone. From the main flow, with no program running.
    void reset();

    // ---- Time and events ----
    uint64_t now() const { return now_; }
    // A real-time host moves the clock to the wall clock (never backwards).
    void advance_clock(uint64_t t) {
        if (t > now_) now_ = t;
    }
    Scheduler& scheduler() { return scheduler_; }
    // Runs every event due up to time t in order, taking interrupts as they come, then sets now to t.
    void run_until(uint64_t t);
    // Runs events until an interrupt has been taken by the main flow (idle).
    void run_until_interrupt();
    uint64_t interrupts_taken() const { return interrupts_taken_; }

    void set_host(Host* host);
    Host* host() const { return host_; }
    // Called at every entry from the main flow: throws PowerOff once switched off.
    void check_power();
    // Every entry from a program: a main flow finds the power switched off, or lets a real-time clock move.
    void enter() {
        if (!contexts_.empty()) return;
        if (power_off_.load(std::memory_order_relaxed)) check_power();
        if (host_touches_) host_touch();
    }
    void power_off(std::string reason, int status);
    bool powered_off() const { return power_off_.load(std::memory_order_acquire); }

    // ---- Memory ----
    uint8_t* memory() { return memory_.data(); }
    // Segment A000h reaches the VGA; the BIOS ROM at F0000h takes no writes.
    uint8_t read8(uint32_t linear) {
        linear &= memory_size - 1;
        if ((linear & 0xF0000) == 0xA0000) return vga_read(linear);
        return memory_[linear];
    }
    void write8(uint32_t linear, uint8_t value) {
        linear &= memory_size - 1;
        if ((linear & 0xF0000) == 0xA0000) vga_write(linear, value);
        else if (linear < 0xF0000) memory_[linear] = value;
    }
    uint16_t read16(uint32_t linear) { return uint16_t(read8(linear) | read8(linear + 1) << 8); }
    void write16(uint32_t linear, uint16_t value) {
        write8(linear, uint8_t(value));
        write8(linear + 1, uint8_t(value >> 8));
    }
    FarPtr vector(uint8_t n) const;
    void set_vector(uint8_t n, FarPtr p);

    // ---- Ports ----
    void map_ports(uint16_t first, uint16_t count, PortDevice* device);
    void unmap_ports(uint16_t first, uint16_t count);
    uint8_t port_in8(uint16_t port);
    uint16_t port_in16(uint16_t port);
    void port_out8(uint16_t port, uint8_t value);
    void port_out16(uint16_t port, uint16_t value);

    // ---- Processor: interrupt flag, dispatch, handlers ----
    bool interrupts_enabled() const;
    void cli();
    void sti();
    void raise_irq(int irq);
    // Takes pending interrupts while the running context has interrupts enabled.
    void service_interrupts();
    bool in_interrupt() const { return !contexts_.empty(); }
    // Runs the handler at a far address (an INT or a far jump to it).
    void call_far(FarPtr target);
    // Gives a handler a far address; `owner` names the image it belongs to (0 = the PC's BIOS).
    FarPtr register_handler(Handler handler, int owner);
    void unregister_owner(int owner);
    int owner_of(FarPtr p) const;

    // ---- Devices ----
    Pic& pic() { return *pic_; }
    Pit& pit() { return *pit_; }
    Keyboard& keyboard() { return *keyboard_; }
    Vga& vga() { return *vga_; }
    VideoBios& video_bios() { return *video_bios_; }
    Dos& dos() { return *dos_; }
    SoundOutput& sound() { return *sound_; }
    EventLog& log() { return *log_; }
    // The sound card, or null without one.
    Gus* gus() { return gus_.get(); }
    // Puts the sound card on the bus at `base` (210h to 260h), in place of any other, as the sound source.
    Gus& install_gus(uint16_t base);

private:
    void power_on();
    struct HandlerEntry {
        Handler handler;
        int owner;
    };
    struct Context {
        bool interrupts_enabled;
    };
    void dispatch(int vector);
    uint8_t vga_read(uint32_t linear);
    void vga_write(uint32_t linear, uint8_t value);

    MachineConfig config_;
    std::vector<uint8_t> memory_;
    std::array<PortDevice*, 0x10000> ports_{};
    Scheduler scheduler_;
    uint64_t now_ = 0;
    Host* host_ = nullptr;
    bool host_touches_ = false;
    void host_touch();
    std::atomic<bool> power_off_{false};
    std::string power_off_reason_;
    int power_off_status_ = 0;

    bool main_if_ = true;
    std::vector<Context> contexts_;
    uint64_t interrupts_taken_ = 0;
    std::map<uint32_t, HandlerEntry> handlers_;      // by linear address
    std::map<std::pair<Handler, int>, FarPtr> handler_addresses_;
    std::map<int, uint16_t> owner_next_offset_;

    std::unique_ptr<Pic> pic_;
    std::unique_ptr<Pit> pit_;
    std::unique_ptr<Keyboard> keyboard_;
    std::unique_ptr<Vga> vga_;
    std::unique_ptr<VideoBios> video_bios_;
    std::unique_ptr<Dos> dos_;
    std::unique_ptr<SoundOutput> sound_;
    std::unique_ptr<EventLog> log_;
    std::unique_ptr<Gus> gus_;
    Machine* previous_current_ = nullptr;
    static Machine* current_;   // defined in libpc: one machine for every image
    [[noreturn]] static void no_machine();
};

// How the machine's time passes for the main flow: virtual (headless) or real (window).
class Host {
public:
    virtual ~Host() = default;
    // The main flow waits until time t (a status read that found nothing new).
    virtual void wait_until(Machine& m, uint64_t t) = 0;
    // The main flow halts until the next interrupt.
    virtual void idle(Machine& m) = 0;
    // The main flow enabled interrupts while some are pending.
    virtual void interrupts_pending(Machine& m) { m.service_interrupts(); }
    // Every main-flow entry into the machine passes here (real time updates the clock).
    virtual void touch(Machine&) {}
    virtual bool wants_touch() const { return false; }
    // Whether the monitor's picture of frame `index` is wanted (a host that looks at few frames saves the copy).
    virtual bool wants_picture(Machine&, uint64_t /*index*/) { return true; }
    // The monitor took the picture of frame `index` (frames counted from power-on).
    virtual void frame_shown(Machine&, uint64_t /*index*/) {}
};

// Virtual time: the clock moves only when the main flow waits.
class VirtualTimeHost : public Host {
public:
    void wait_until(Machine& m, uint64_t t) override {
        m.run_until(t);
        m.check_power();
    }
    void idle(Machine& m) override {
        m.run_until_interrupt();
        m.check_power();
    }
};

}  // namespace pc
