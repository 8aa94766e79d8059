/*
 * Ties the machine's devices, memory, ports, clock and interrupts together. power_on builds and
 * maps the devices, for the constructor and for reset alike. The two run loops pop events from the
 * scheduler, move now_ to their time and run them, and service_interrupts takes pending interrupts
 * in between. dispatch reads a vector from the machine's memory, and call_far finds the native
 * function that register_handler placed at that address. The power-off flag stops the loops and
 * the taking of interrupts.
 */
#include "machine.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <set>

#include "bios.h"
#include "dos.h"
#include "event_log.h"
#include "gus.h"
#include "keyboard.h"
#include "pic.h"
#include "pit.h"
#include "sound_output.h"
#include "vga.h"
#include "video_bios.h"

namespace pc {

namespace {
constexpr uint64_t silence_period_ns = 10'000'000;

// A device built in the storage it had before its reset (no new memory), or anew.
template <class T, class... Args>
void build(std::unique_ptr<T>& device, Args&&... args) {
    // A non-null pointer here means storage emptied by take_down; a live device would be
    // overwritten without its destructor running.
    if (device) std::construct_at(device.get(), std::forward<Args>(args)...);
    else device = std::make_unique<T>(std::forward<Args>(args)...);
}

// Ends the device but keeps its storage and the pointer to it, so build must follow before
// anything uses the device or destroys the pointer.
template <class T>
void take_down(std::unique_ptr<T>& device) {
    if (device) std::destroy_at(device.get());
}
}  // namespace

Machine::Machine(MachineConfig config) : config_(std::move(config)), memory_(memory_size, 0) {
    previous_current_ = current_;
    current_ = this;
    power_on();
}

void Machine::power_on() {
    build(log_, *this);
    build(pic_);
    map_ports(0x20, 2, pic_.get());
    build(pit_, *this);
    map_ports(0x40, 4, pit_.get());
    build(keyboard_, *this);
    map_ports(0x60, 1, keyboard_.get());
    map_ports(0x61, 1, keyboard_.get());
    build(sound_);
    build(vga_, *this);
    build(video_bios_, *this);
    build(dos_, *this);
    install_bios_handlers(*this);
    video_bios_->set_mode(0x03, false);
    vga_->power_on();
    if (config_.gus) build(gus_, *this, config_.gus_port);
    // Without a sound source the output is silence, kept in step with the clock.
    struct Tick {
        static void schedule(Machine& m) {
            // Each tick schedules the next, with or without a source, so silence resumes when a
            // source goes away and the schedule does not run empty.
            m.scheduler().at(m.now() + silence_period_ns, [&m] {
                if (!m.sound().has_source()) m.sound().silence_until(m.now());
                schedule(m);
            });
        }
    };
    Tick::schedule(*this);
}

Machine::~Machine() {
    // These two go first, while the other devices still exist; the remaining members follow in
    // reverse order of declaration.
    dos_.reset();
    gus_.reset();
    if (current_ == this) current_ = previous_current_;
}

Gus& Machine::install_gus(uint16_t base) {
    // The old card's destructor runs before the new card's constructor; assignment alone would run
    // it afterwards.
    gus_.reset();
    gus_ = std::make_unique<Gus>(*this, base);
    return *gus_;
}

// Every device is taken down first, while the schedule and the sound output
// that their destructors reach are still the ones they used.
void Machine::reset() {
    take_down(dos_);
    if (config_.gus) take_down(gus_);
    else gus_.reset();   // a card put on the bus by install_gus, not part of power-on
    take_down(video_bios_);
    take_down(vga_);
    take_down(sound_);
    take_down(keyboard_);
    take_down(pit_);
    take_down(pic_);
    take_down(log_);
    // Drops the events still queued, the old silence tick among them; power_on starts a new one,
    // and two would otherwise run side by side.
    scheduler_ = Scheduler();
    now_ = 0;
    power_off_.store(false);
    power_off_reason_.clear();
    power_off_status_ = 0;
    std::memset(memory_.data(), 0, memory_.size());
    ports_.fill(nullptr);
    main_if_ = true;
    contexts_.clear();
    interrupts_taken_ = 0;
    handlers_.clear();
    handler_addresses_.clear();
    owner_next_offset_.clear();
    power_on();
}

Machine* Machine::current_ = nullptr;

void Machine::no_machine() {
    std::fprintf(stderr, "pc: no machine is running\n");
    std::abort();
}

// ---- Time ----

void Machine::run_until(uint64_t t) {
    uint64_t time;
    std::function<void()> fn;
    while (!powered_off() && scheduler_.pop_due(t, time, fn)) {
        // An event that is overdue runs at the present time: with now_ at 500, one due at 300
        // leaves the clock at 500.
        if (time > now_) now_ = time;
        fn();
        service_interrupts();
    }
    // After a switch-off the clock stays where the last event left it.
    if (!powered_off() && t > now_) now_ = t;
}

void Machine::run_until_interrupt() {
    uint64_t before = interrupts_taken_;
    uint64_t time;
    std::function<void()> fn;
    while (!powered_off() && interrupts_taken_ == before) {
        // An interrupt already pending is taken before any event, so the wait can end without time
        // passing.
        service_interrupts();
        if (interrupts_taken_ != before) break;
        if (!scheduler_.pop_due(UINT64_MAX, time, fn)) break;
        if (time > now_) now_ = time;
        fn();
        service_interrupts();
    }
}

void Machine::set_host(Host* host) {
    host_ = host;
    // The host's answer is asked for once and kept; host_touch uses host_ unchecked, so it needs a
    // host to be set.
    host_touches_ = host && host->wants_touch();
}

void Machine::host_touch() { host_->touch(*this); }

void Machine::check_power() {
    if (powered_off()) throw PowerOff{power_off_reason_, power_off_status_};
}

void Machine::power_off(std::string reason, int status) {
    // The first switch-off wins; later reasons and statuses are dropped.
    if (powered_off()) return;
    power_off_reason_ = std::move(reason);
    power_off_status_ = status;
    // Stored last, with release order, so that a thread which sees the flag through an acquiring
    // load also sees the reason and status.
    power_off_.store(true, std::memory_order_release);
}

// ---- Memory ----

uint8_t Machine::vga_read(uint32_t linear) { return vga_->read(uint16_t(linear - Vga::window_base)); }

void Machine::vga_write(uint32_t linear, uint8_t value) { vga_->write(uint16_t(linear - Vga::window_base), value); }

FarPtr Machine::vector(uint8_t n) const {
    // Four bytes a vector from address 0, offset before segment, low byte first: vector 9 is at
    // 24h to 27h.
    const uint8_t* p = &memory_[n * 4u];
    return FarPtr{uint16_t(p[0] | p[1] << 8), uint16_t(p[2] | p[3] << 8)};
}

void Machine::set_vector(uint8_t n, FarPtr v) {
    uint8_t* p = &memory_[n * 4u];
    p[0] = uint8_t(v.off);
    p[1] = uint8_t(v.off >> 8);
    p[2] = uint8_t(v.seg);
    p[3] = uint8_t(v.seg >> 8);
}

// ---- Ports ----

void Machine::map_ports(uint16_t first, uint16_t count, PortDevice* device) {
    // The 32-bit counter lets a range reach port FFFFh and end there instead of wrapping to 0.
    for (uint32_t p = first; p < uint32_t(first) + count && p < 0x10000; ++p) ports_[p] = device;
}

void Machine::unmap_ports(uint16_t first, uint16_t count) { map_ports(first, count, nullptr); }

uint8_t Machine::port_in8(uint16_t port) {
    PortDevice* d = ports_[port];
    return d ? d->in8(port) : 0xFF;   // nothing answers: the bus floats high
}

uint16_t Machine::port_in16(uint16_t port) {
    PortDevice* d = ports_[port];
    if (d && ports_[uint16_t(port + 1)] == d) return d->in16(port);
    return uint16_t(port_in8(port) | port_in8(uint16_t(port + 1)) << 8);
}

void Machine::port_out8(uint16_t port, uint8_t value) {
    if (PortDevice* d = ports_[port]) d->out8(port, value);
}

void Machine::port_out16(uint16_t port, uint16_t value) {
    PortDevice* d = ports_[port];
    // A word goes out whole only when one device has both ports; otherwise each port gets its
    // byte, the low one first.
    if (d && ports_[uint16_t(port + 1)] == d) {
        d->out16(port, value);
        return;
    }
    port_out8(port, uint8_t(value));
    port_out8(uint16_t(port + 1), uint8_t(value >> 8));
}

// ---- Interrupts ----

bool Machine::interrupts_enabled() const {
    return contexts_.empty() ? main_if_ : contexts_.back().interrupts_enabled;
}

void Machine::cli() {
    // Inside a handler only its own context changes, so the interrupted flow gets its flag back
    // when that context is popped.
    if (contexts_.empty()) main_if_ = false;
    else contexts_.back().interrupts_enabled = false;
}

void Machine::sti() {
    if (contexts_.empty()) main_if_ = true;
    else contexts_.back().interrupts_enabled = true;
    if (pic_->pending() < 0) return;
    // In the main flow a host decides when to take the interrupt; in a handler, or without a host,
    // it is taken at once.
    if (contexts_.empty() && host_) host_->interrupts_pending(*this);
    else service_interrupts();
}

void Machine::raise_irq(int irq) { pic_->raise(irq); }

void Machine::service_interrupts() {
    while (interrupts_enabled() && !powered_off()) {
        int v = pic_->acknowledge();
        if (v < 0) break;
        ++interrupts_taken_;
        dispatch(v);
    }
}

void Machine::dispatch(int vector_number) {
    // The processor clears the interrupt flag on entry; IRET restores the interrupted flag.
    struct Guard {
        std::vector<Context>& c;
        ~Guard() { c.pop_back(); }
    };
    contexts_.push_back(Context{false});
    // Pops the context even when the handler is left by an exception, such as check_power's
    // PowerOff.
    Guard guard{contexts_};
    call_far(vector(uint8_t(vector_number)));
}

void Machine::call_far(FarPtr target) {
    // Looked up by linear address, so F000:E010 and FE01:0000 both find the handler at FE010h.
    auto it = handlers_.find(target.linear());
    if (it == handlers_.end()) {
        static std::set<uint32_t> reported;
        if (reported.insert(target.linear()).second)
            std::fprintf(stderr, "pc: no code at %04X:%04X; taken as IRET\n", target.seg, target.off);
        return;
    }
    it->second.handler();
}

FarPtr Machine::register_handler(Handler handler, int owner) {
    auto key = std::make_pair(handler, owner);
    if (auto it = handler_addresses_.find(key); it != handler_addresses_.end()) return it->second;
    // Owner 0 gets F000:E000, F000:E010 and so on; owner 3 starts at C060:0010. Registering the
    // same handler and owner again returns the first address.
    uint16_t seg = owner == 0 ? uint16_t(0xF000) : uint16_t(0xC000 + (owner & 0xFF) * 0x20);
    uint16_t& next = owner_next_offset_[owner];
    if (next == 0) next = owner == 0 ? 0xE000 : 0x0010;
    FarPtr p{next, seg};
    next = uint16_t(next + 0x10);
    handlers_[p.linear()] = HandlerEntry{handler, owner};
    handler_addresses_[key] = p;
    return p;
}

void Machine::unregister_owner(int owner) {
    for (auto it = handlers_.begin(); it != handlers_.end();)
        it = it->second.owner == owner ? handlers_.erase(it) : std::next(it);
    // Both maps must lose the owner, or register_handler would return an address that no longer
    // has code. Vectors in memory that point there are left as they are.
    for (auto it = handler_addresses_.begin(); it != handler_addresses_.end();)
        it = it->first.second == owner ? handler_addresses_.erase(it) : std::next(it);
    owner_next_offset_.erase(owner);
}

int Machine::owner_of(FarPtr p) const {
    auto it = handlers_.find(p.linear());
    return it == handlers_.end() ? -1 : it->second.owner;
}

}  // namespace pc
