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

// The display's timing as the registers set it: the dot clock, the totals, the vertical retrace.
struct DisplayTiming {
    uint64_t dot_hz = 25'175'000;
    uint32_t dots_per_line = 800;
    uint32_t lines = 449;
    uint32_t retrace_start = 412;   // first line of the vertical retrace
    uint32_t retrace_end = 414;     // first line after it
    uint64_t dots_per_frame() const { return uint64_t(dots_per_line) * lines; }
    bool operator==(const DisplayTiming&) const = default;
};

// What the display shows: text or graphics, the picture's size and the refresh.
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
    static constexpr uint64_t dot_clock_25mhz = 25'175'000;
    static constexpr uint64_t dot_clock_28mhz = 28'322'000;

    // ---- Register indices and the bits the device models, by unit ----

    // Sequencer: index at 3C4h, data at 3C5h.
    struct Sequencer {
        enum Register : uint8_t {
            reset = 0x00,
            clocking_mode = 0x01,
            map_mask = 0x02,             // bits 3-0: the planes a write reaches
            character_map = 0x03,
            memory_mode = 0x04,
        };
        static constexpr int count = 8;             // the index's low three bits choose
        static constexpr uint8_t dot8 = 0x01;       // clocking mode: characters 8 dots wide, else 9
        static constexpr uint8_t chain4 = 0x08;     // memory mode: the low two address bits choose the plane
    };

    // CRT controller: index at 3D4h, data at 3D5h.
    struct Crtc {
        enum Register : uint8_t {
            horizontal_total = 0x00,             // character clocks a line, less 5
            horizontal_display_end = 0x01,       // characters shown a line, less 1
            start_horizontal_blanking = 0x02,
            end_horizontal_blanking = 0x03,
            start_horizontal_retrace = 0x04,
            end_horizontal_retrace = 0x05,
            vertical_total = 0x06,               // lines a frame, less 2 (bits 7-0)
            overflow = 0x07,                     // bits 8 and 9 of the vertical counts
            preset_row_scan = 0x08,
            maximum_scan_line = 0x09,
            cursor_start = 0x0A,
            cursor_end = 0x0B,
            start_address_high = 0x0C,
            start_address_low = 0x0D,
            cursor_location_high = 0x0E,
            cursor_location_low = 0x0F,
            vertical_retrace_start = 0x10,       // bits 7-0
            vertical_retrace_end = 0x11,
            vertical_display_end = 0x12,         // scan lines shown, less 1 (bits 7-0)
            offset = 0x13,                       // row pitch in words of a plane
            underline_location = 0x14,
            start_vertical_blanking = 0x15,
            end_vertical_blanking = 0x16,
            mode_control = 0x17,
            line_compare = 0x18,
        };
        static constexpr int count = 0x19;
        // Overflow: bit 8 or 9 of the vertical total, display end, retrace start and line compare.
        static constexpr uint8_t ov_vertical_total_8 = 0x01;
        static constexpr uint8_t ov_display_end_8 = 0x02;
        static constexpr uint8_t ov_retrace_start_8 = 0x04;
        static constexpr uint8_t ov_line_compare_8 = 0x10;
        static constexpr uint8_t ov_vertical_total_9 = 0x20;
        static constexpr uint8_t ov_display_end_9 = 0x40;
        static constexpr uint8_t ov_retrace_start_9 = 0x80;
        static constexpr uint8_t msl_scan_lines = 0x1F;   // maximum scan line: scan lines a row, less 1
        static constexpr uint8_t cursor_off = 0x20;       // cursor start: the cursor is hidden
        static constexpr uint8_t cursor_line = 0x1F;      // cursor start and end: the cell's scan line
        static constexpr uint8_t vre_end = 0x0F;          // vertical retrace end: the end line's low four bits
        static constexpr uint8_t vre_protect = 0x80;      // vertical retrace end: registers 00h-07h read-only
    };

    // Graphics controller: index at 3CEh, data at 3CFh.
    struct Graphics {
        enum Register : uint8_t {
            set_reset = 0x00,
            enable_set_reset = 0x01,
            color_compare = 0x02,
            data_rotate = 0x03,
            read_map_select = 0x04,
            mode = 0x05,
            miscellaneous = 0x06,
            color_dont_care = 0x07,
            bit_mask = 0x08,
        };
        static constexpr int count = 9;
        static constexpr uint8_t read_map = 0x03;       // read map select: the plane a read takes
        static constexpr uint8_t graphics_mode = 0x01;  // miscellaneous: graphics, else text
    };

    // Attribute controller: index and data by turns at 3C0h, read at 3C1h.
    struct Attribute {
        enum Register : uint8_t {
            palette = 0x00,                      // 00h-0Fh: the DAC entry of each of 16 colours
            mode_control = 0x10,
            overscan_color = 0x11,
            color_plane_enable = 0x12,
            horizontal_pel_panning = 0x13,
            color_select = 0x14,
        };
        static constexpr int count = 0x15;
        static constexpr uint8_t index_bits = 0x1F;     // index: the register
        static constexpr uint8_t palette_bits = 0x3F;   // a palette register: the DAC entry
    };

    // Miscellaneous output: written at 3C2h, read at 3CCh.
    struct MiscOutput {
        static constexpr uint8_t clock_select = 0x0C;   // bits 3-2: the dot clock
        static constexpr uint8_t clock_25mhz = 0x00;
        static constexpr uint8_t clock_28mhz = 0x04;
    };

    // Input status 1 at 3DAh.
    struct InputStatus {
        static constexpr uint8_t display_inactive = 0x01;
        static constexpr uint8_t vertical_retrace = 0x08;
    };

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
    uint8_t seq(int i) const { return regs_.seq[i]; }
    uint8_t crtc(int i) const { return regs_.crtc[i]; }
    uint8_t gc(int i) const { return regs_.gc[i]; }
    uint8_t attr(int i) const { return regs_.attr[i]; }
    uint8_t misc() const { return regs_.misc; }
    const uint8_t* dac() const { return regs_.dac.data(); }
    void set_seq(int i, uint8_t v) { regs_.seq[i] = v; }
    void set_crtc(int i, uint8_t v) { regs_.crtc[i] = v; }
    void set_gc(int i, uint8_t v) { regs_.gc[i] = v; }
    void set_attr(int i, uint8_t v) { regs_.attr[i] = v; }
    void set_misc(uint8_t v) { regs_.misc = v; }
    void set_dac(int entry, uint8_t r, uint8_t g, uint8_t b);
    uint16_t display_start() const { return display(regs_).start; }

    // ---- Timing and geometry, from the registers as they stand ----
    DisplayTiming timing() const { return display(regs_).timing; }
    DisplayGeometry geometry() const { return display(regs_).geometry; }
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
    // The registers the picture and the timing follow (the index registers and latches apart).
    struct Registers {
        std::array<uint8_t, Sequencer::count> seq{};
        std::array<uint8_t, Crtc::count> crtc{};
        std::array<uint8_t, Graphics::count> gc{};
        std::array<uint8_t, Attribute::count> attr{};
        uint8_t misc = 0;
        std::array<uint8_t, 768> dac{};   // 256 entries of red, green, blue, 6 bits each
    };
    // What the registers make of the display.
    struct Display {
        DisplayTiming timing;
        DisplayGeometry geometry;
        uint32_t pitch = 0;   // plane bytes from one row to the next
        uint16_t start = 0;   // the plane byte of the top left pixel
    };
    static Display display(const Registers& r);

    // What a frame start takes for the picture: the registers and the cursor's blink.
    struct State {
        Registers regs;
        uint8_t cursor_on = 0;   // the text cursor blinks: 16 frames on, 16 off
    };
    uint8_t read_attribute() const;
    uint8_t read_dac_data();
    uint8_t read_input_status();
    void write_attribute(uint8_t value);
    void write_dac_data(uint8_t value);
    void write_crtc(uint8_t value);

    void frame_start();
    void schedule_frame();
    uint64_t frame_index_at(uint64_t t) const;
    uint64_t frame_time(uint64_t k) const;
    uint64_t line_time(uint64_t frame_start, uint32_t line) const;
    using Planes = std::array<std::array<uint8_t, plane_size>, 4>;
    static Image render(const State& s, const Planes& planes, const uint8_t* text_memory);
    static void draw_text(const State& s, const uint8_t* text_memory, Image& img);
    static void draw_graphics(const Registers& r, const Display& d, const Planes& planes, Image& img);
    State state() const;

    Machine& m_;
    Planes planes_{};
    Registers regs_;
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
