// The VGA: four 64 KB planes behind segment A000h, the sequencer, the CRT
// controller, the graphics and attribute controllers, the DAC, input status 1.
// The display timing follows from the registers; the monitor takes its picture
// at the start of every frame.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "machine.h"

namespace pc {

// An RGB picture, 8 bits a component, row-major.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
};

// What the display shows: the registers as they set size, pitch and refresh.
struct DisplayTiming {
    uint64_t dot_hz = 25'175'000;
    uint32_t dots_per_line = 800;
    uint32_t lines = 449;
    uint32_t retrace_start = 412;   // first line of the vertical retrace
    uint32_t retrace_end = 414;     // first line after it
    uint64_t dots_per_frame() const { return uint64_t(dots_per_line) * lines; }
    bool operator==(const DisplayTiming&) const = default;
};

struct DisplayGeometry {
    bool text = false;
    int width = 320;
    int height = 200;
    uint64_t millihertz = 70086;
    bool operator==(const DisplayGeometry&) const = default;
};

class Vga final : public PortDevice {
public:
    static constexpr uint32_t plane_size = 0x10000;
    static constexpr uint32_t window_base = 0xA0000;
    static constexpr uint64_t clock_25mhz = 25'175'000;
    static constexpr uint64_t clock_28mhz = 28'322'000;

    explicit Vga(Machine& m);
    // Starts the display's timeline from the registers as they stand (after the BIOS's mode set).
    void power_on();

    // ---- Video memory at A000h ----
    void write(uint16_t offset, uint8_t value);
    uint8_t read(uint16_t offset) const;
    uint8_t* plane(int p) { return planes_[p].data(); }
    const uint8_t* plane(int p) const { return planes_[p].data(); }
    void clear_planes();

    // ---- Registers (for the video BIOS and tests) ----
    uint8_t seq(int i) const { return seq_[i]; }
    uint8_t crtc(int i) const { return crtc_[i]; }
    uint8_t gc(int i) const { return gc_[i]; }
    uint8_t attr(int i) const { return attr_[i]; }
    uint8_t misc() const { return misc_; }
    const uint8_t* dac() const { return dac_.data(); }
    void set_seq(int i, uint8_t v) { seq_[i] = v; }
    void set_crtc(int i, uint8_t v) { crtc_[i] = v; }
    void set_gc(int i, uint8_t v) { gc_[i] = v; }
    void set_attr(int i, uint8_t v) { attr_[i] = v; }
    void set_misc(uint8_t v) { misc_ = v; }
    void set_dac(int entry, uint8_t r, uint8_t g, uint8_t b);
    uint16_t display_start() const { return uint16_t(crtc_[0x0C] << 8 | crtc_[0x0D]); }

    // ---- Timing and geometry, from the registers as they stand ----
    DisplayTiming timing() const;
    DisplayGeometry geometry() const;
    // Input status 1, bit 3: the vertical retrace, at time t of the current timeline.
    bool in_retrace(uint64_t t) const;
    // The next time after t at which the retrace bit changes.
    uint64_t next_retrace_edge(uint64_t t) const;
    uint64_t frames() const { return frames_; }
    // Whether the picture of the last frame start differs from the one before it.
    bool picture_changed() const { return picture_changed_; }

    // ---- Pictures ----
    // The picture of the last frame start whose picture the host wanted.
    Image last_picture() const;
    // The picture the registers and memory give now.
    Image picture_now() const;

    uint8_t in8(uint16_t port) override;
    void out8(uint16_t port, uint8_t value) override;
    // An index and its data in one write (sequencer, CRT and graphics controllers).
    void out16(uint16_t port, uint16_t value) override;

private:
    struct State {
        std::array<uint8_t, 8> seq{};
        std::array<uint8_t, 0x19> crtc{};
        std::array<uint8_t, 9> gc{};
        std::array<uint8_t, 0x15> attr{};
        uint8_t misc = 0;
        std::array<uint8_t, 768> dac{};
        uint8_t cursor_on = 0;   // the text cursor blinks: 16 frames on, 16 off
    };
    void frame_start();
    void schedule_frame();
    uint64_t frame_index_at(uint64_t t) const;
    uint64_t frame_time(uint64_t k) const;
    uint64_t line_time(uint64_t frame_start, uint32_t line) const;
    using Planes = std::array<std::array<uint8_t, plane_size>, 4>;
    static Image render(const State& s, const Planes& planes,
                        const uint8_t* text_memory);
    State state() const;

    Machine& m_;
    Planes planes_{};
    std::array<uint8_t, 8> seq_{};
    std::array<uint8_t, 0x19> crtc_{};
    std::array<uint8_t, 9> gc_{};
    std::array<uint8_t, 0x15> attr_{};
    uint8_t misc_ = 0;
    std::array<uint8_t, 768> dac_{};
    uint8_t seq_index_ = 0, crtc_index_ = 0, gc_index_ = 0, attr_index_ = 0;
    bool attr_flip_ = false;
    uint8_t dac_write_ = 0, dac_read_ = 0, dac_component_ = 0, dac_read_component_ = 0;
    uint8_t pel_mask_ = 0xFF;
    bool last_status_retrace_ = false;

    // The current timeline: frames of one timing counted from an origin.
    DisplayTiming timeline_;
    uint64_t origin_ = 0;
    uint64_t frame_in_timeline_ = 0;
    uint64_t frames_ = 0;
    Scheduler::Id next_frame_ = Scheduler::none;
    DisplayGeometry shown_geometry_;
    bool geometry_logged_ = false;

    // The picture taken at the last frame start.
    State shown_;
    Planes shown_planes_{};
    std::array<uint8_t, 4000> shown_text_{};
    bool planes_dirty_ = true;
    bool picture_changed_ = true;
};

}  // namespace pc
