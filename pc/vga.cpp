#include "vga.h"

#include <algorithm>
#include <cstring>

#include "event_log.h"
#include "text_font.h"

namespace pc {

namespace {
constexpr uint16_t first_port = 0x3C0, port_count = 0x20;
constexpr uint16_t attr_port = 0x3C0, attr_read_port = 0x3C1, misc_write_port = 0x3C2;
constexpr uint16_t seq_index_port = 0x3C4, seq_data_port = 0x3C5, pel_mask_port = 0x3C6;
constexpr uint16_t dac_read_index_port = 0x3C7, dac_write_index_port = 0x3C8, dac_data_port = 0x3C9;
constexpr uint16_t misc_read_port = 0x3CC, gc_index_port = 0x3CE, gc_data_port = 0x3CF;
constexpr uint16_t crtc_index_port = 0x3D4, crtc_data_port = 0x3D5, status_port = 0x3DA;

// Text mode: 80x25 cells of 9x16 dots, a character byte and an attribute byte each.
constexpr uint32_t text_memory = 0xB8000;
constexpr int text_columns = 80, text_rows = 25, cell_width = 9, cell_height = 16;
constexpr uint8_t foreground_bits = 0x0F, background_bits = 0x70;   // of an attribute byte
constexpr uint8_t line_graphics_first = 0xC0, line_graphics_last = 0xDF;

// The picture's size stays within these, whatever the registers say.
constexpr int min_width = 4, max_side = 1024;

constexpr uint8_t dac_bits = 0x3F;   // a DAC component keeps six bits

uint8_t scale6(uint8_t v) { return uint8_t(((v & dac_bits) * 255 + 31) / 63); }

// A vertical count: eight bits of its register and bits 8 and 9 from the overflow register.
uint32_t vertical(uint8_t low, uint8_t overflow, uint8_t bit8, uint8_t bit9) {
    return low | (overflow & bit8 ? 0x100u : 0u) | (overflow & bit9 ? 0x200u : 0u);
}

void put(Image& img, int x, int y, const uint8_t* rgb6) {
    uint8_t* p = &img.rgb[(size_t(y) * img.width + x) * 3];
    p[0] = scale6(rgb6[0]);
    p[1] = scale6(rgb6[1]);
    p[2] = scale6(rgb6[2]);
}
}  // namespace

Vga::Vga(Machine& m) : m_(m) {
    m.map_ports(first_port, port_count, this);
}

void Vga::power_on() {
    // Without this, a second call would leave two chains of frame events running.
    m_.scheduler().cancel(next_frame_);
    timeline_ = timing();
    origin_ = m_.now();
    frame_in_timeline_ = 0;
    schedule_frame();
}

// ---- Video memory ----

// A write at A000h: with chain-4 the low two address bits choose the plane; the map mask enables planes.
void Vga::write(uint16_t offset, uint8_t value) {
    uint8_t mask = regs_.seq[Sequencer::map_mask];
    planes_dirty_ = true;
    if (regs_.seq[Sequencer::memory_mode] & Sequencer::chain4) {
        int p = offset & 3;
        if (mask & (1 << p)) planes_[p][offset >> 2] = value;
        return;
    }
    if (mask & 1) planes_[0][offset] = value;
    if (mask & 2) planes_[1][offset] = value;
    if (mask & 4) planes_[2][offset] = value;
    if (mask & 8) planes_[3][offset] = value;
}

// A read at A000h: the plane of chain-4 addressing, else the plane the read map select names.
uint8_t Vga::read(uint16_t offset) const {
    if (regs_.seq[Sequencer::memory_mode] & Sequencer::chain4) return planes_[offset & 3][offset >> 2];
    return planes_[regs_.gc[Graphics::read_map_select] & Graphics::read_map][offset];
}

void Vga::clear_planes() {
    for (auto& p : planes_) p.fill(0);
    planes_dirty_ = true;
}

void Vga::set_dac(int entry, uint8_t r, uint8_t g, uint8_t b) {
    regs_.dac[entry * 3] = r & dac_bits;
    regs_.dac[entry * 3 + 1] = g & dac_bits;
    regs_.dac[entry * 3 + 2] = b & dac_bits;
}

// ---- Ports ----

uint8_t Vga::in8(uint16_t port) {
    switch (port) {
    case attr_read_port: return read_attribute();
    case seq_index_port: return seq_index_;
    case seq_data_port: return regs_.seq[seq_index_ & (Sequencer::count - 1)];
    case pel_mask_port: return pel_mask_;
    case dac_write_index_port: return dac_write_;
    case dac_data_port: return read_dac_data();
    case misc_read_port: return regs_.misc;
    case gc_index_port: return gc_index_;
    case gc_data_port: return gc_index_ < Graphics::count ? regs_.gc[gc_index_] : 0xFF;
    case crtc_index_port: return crtc_index_;
    case crtc_data_port: return crtc_index_ < Crtc::count ? regs_.crtc[crtc_index_] : 0xFF;
    case status_port: return read_input_status();
    default: return 0xFF;
    }
}

void Vga::out8(uint16_t port, uint8_t value) {
    switch (port) {
    case attr_port: write_attribute(value); break;
    case misc_write_port: regs_.misc = value; break;
    case seq_index_port: seq_index_ = value; break;
    case seq_data_port: regs_.seq[seq_index_ & (Sequencer::count - 1)] = value; break;
    case pel_mask_port: pel_mask_ = value; break;
    case dac_read_index_port: dac_read_ = value; dac_read_component_ = 0; break;
    case dac_write_index_port: dac_write_ = value; dac_component_ = 0; break;
    case dac_data_port: write_dac_data(value); break;
    case gc_index_port: gc_index_ = value; break;
    case gc_data_port: if (gc_index_ < Graphics::count) regs_.gc[gc_index_] = value; break;
    case crtc_index_port: crtc_index_ = value; break;
    case crtc_data_port: write_crtc(value); break;
    default: break;
    }
}

void Vga::out16(uint16_t port, uint16_t value) {
    // The index must go first: 0x0F02 to port 3C4h selects register 2, then writes 0Fh to it,
    // enabling all four planes.
    out8(port, uint8_t(value));
    out8(uint16_t(port + 1), uint8_t(value >> 8));
}

// The attribute controller's register that the index names; 0 past the last.
uint8_t Vga::read_attribute() const {
    uint8_t i = attr_index_ & Attribute::index_bits;
    return i < Attribute::count ? regs_.attr[i] : 0;
}

// The attribute controller's one port takes an index and a data byte by turns.
void Vga::write_attribute(uint8_t value) {
    uint8_t i = attr_index_ & Attribute::index_bits;
    if (!attr_flip_) attr_index_ = value;
    else if (i < Attribute::count) regs_.attr[i] = value;
    attr_flip_ = !attr_flip_;
}

// The DAC's read index advances after every third component read.
uint8_t Vga::read_dac_data() {
    uint8_t v = regs_.dac[dac_read_ * 3 + dac_read_component_];
    if (++dac_read_component_ == 3) {
        dac_read_component_ = 0;
        ++dac_read_;
    }
    return v;
}

// The DAC keeps six bits a component; its write index advances after every third byte.
void Vga::write_dac_data(uint8_t value) {
    regs_.dac[dac_write_ * 3 + dac_component_] = value & dac_bits;
    if (++dac_component_ == 3) {
        dac_component_ = 0;
        ++dac_write_;
    }
}

// The protect bit makes registers 00h-07h read-only, but for the overflow's line compare bit.
void Vga::write_crtc(uint8_t value) {
    if (crtc_index_ >= Crtc::count) return;
    uint8_t& reg = regs_.crtc[crtc_index_];
    if (crtc_index_ <= Crtc::overflow && (regs_.crtc[Crtc::vertical_retrace_end] & Crtc::vre_protect)) {
        if (crtc_index_ == Crtc::overflow)
            reg = uint8_t((reg & ~Crtc::ov_line_compare_8) | (value & Crtc::ov_line_compare_8));
        return;
    }
    reg = value;
}

// Input status 1: the vertical retrace; reading it resets the attribute controller's flip-flop.
uint8_t Vga::read_input_status() {
    attr_flip_ = false;
    bool retrace = in_retrace(m_.now());
    if (retrace == last_status_retrace_ && !m_.in_interrupt()) {
        // Nothing new: the reader waits for the next edge of the retrace.
        uint64_t edge = next_retrace_edge(m_.now());
        if (Host* host = m_.host()) host->wait_until(m_, edge);
        retrace = in_retrace(edge);
    }
    last_status_retrace_ = retrace;
    return retrace ? InputStatus::vertical_retrace | InputStatus::display_inactive : 0;
}

// ---- Timing and geometry ----

// The display as the registers set it: the dot clock and the totals give the refresh; the
// display ends, the scan lines a row, the offset and the start address give the picture.
Vga::Display Vga::display(const Registers& r) {
    Display d;
    const auto& crtc = r.crtc;
    uint8_t ov = crtc[Crtc::overflow];

    DisplayTiming& t = d.timing;
    t.dot_hz = (r.misc & MiscOutput::clock_select) == MiscOutput::clock_28mhz ? dot_clock_28mhz : dot_clock_25mhz;
    uint32_t dots_per_char = (r.seq[Sequencer::clocking_mode] & Sequencer::dot8) ? 8 : 9;
    t.dots_per_line = (crtc[Crtc::horizontal_total] + 5u) * dots_per_char;
    uint32_t total = vertical(crtc[Crtc::vertical_total], ov, Crtc::ov_vertical_total_8, Crtc::ov_vertical_total_9);
    t.lines = std::max<uint32_t>(total + 2, 4);
    t.retrace_start = std::min(
        vertical(crtc[Crtc::vertical_retrace_start], ov, Crtc::ov_retrace_start_8, Crtc::ov_retrace_start_9),
        t.lines - 2);
    // The retrace ends where the line's low four bits equal those of the retrace end register.
    uint32_t end = t.retrace_start + 1;
    while ((end & Crtc::vre_end) != (crtc[Crtc::vertical_retrace_end] & Crtc::vre_end)) ++end;
    t.retrace_end = std::min(end, t.lines);

    DisplayGeometry& g = d.geometry;
    g.millihertz = uint64_t((unsigned __int128)t.dot_hz * 1000 / t.dots_per_frame());
    g.text = !(r.gc[Graphics::miscellaneous] & Graphics::graphics_mode);
    if (g.text) {
        g.width = text_columns * cell_width;
        g.height = text_rows * cell_height;
    } else {
        uint32_t scan_lines =
            vertical(crtc[Crtc::vertical_display_end], ov, Crtc::ov_display_end_8, Crtc::ov_display_end_9) + 1;
        uint32_t lines_per_row = (crtc[Crtc::maximum_scan_line] & Crtc::msl_scan_lines) + 1u;
        g.width = std::clamp((crtc[Crtc::horizontal_display_end] + 1) * 4, min_width, max_side);
        g.height = std::clamp<int>(int(scan_lines / lines_per_row), 1, max_side);
    }
    d.pitch = crtc[Crtc::offset] * 2u;
    d.start = uint16_t(crtc[Crtc::start_address_high] << 8 | crtc[Crtc::start_address_low]);
    return d;
}

uint64_t Vga::frame_time(uint64_t k) const {
    return clock_time(origin_, k, timeline_.dots_per_frame(), timeline_.dot_hz);
}

uint64_t Vga::frame_index_at(uint64_t t) const {
    if (t <= origin_) return 0;
    // A first estimate only. frame_time() rounds down, so a time exactly at a frame start can come
    // out one frame too low; the loops below settle on the frame that contains t.
    uint64_t k = uint64_t((unsigned __int128)(t - origin_) * timeline_.dot_hz /
                          ((unsigned __int128)timeline_.dots_per_frame() * Machine::ns_per_s));
    while (k > 0 && frame_time(k) > t) --k;
    while (frame_time(k + 1) <= t) ++k;
    return k;
}

uint64_t Vga::line_time(uint64_t frame_start, uint32_t line) const {
    return frame_start + uint64_t((unsigned __int128)line * timeline_.dots_per_line * Machine::ns_per_s /
                                  timeline_.dot_hz);
}

bool Vga::in_retrace(uint64_t t) const {
    uint64_t start = frame_time(frame_index_at(t));
    // The end line is excluded, so the bit is already clear at the time next_retrace_edge() gives
    // for the fall.
    return t >= line_time(start, timeline_.retrace_start) && t < line_time(start, timeline_.retrace_end);
}

uint64_t Vga::next_retrace_edge(uint64_t t) const {
    uint64_t k = frame_index_at(t);
    uint64_t start = frame_time(k);
    uint64_t rise = line_time(start, timeline_.retrace_start);
    uint64_t fall = line_time(start, timeline_.retrace_end);
    // Before the retrace the next edge is its start, during it its end, and after it the start of
    // the next frame's retrace.
    if (t < rise) return rise;
    if (t < fall) return fall;
    return line_time(frame_time(k + 1), timeline_.retrace_start);
}

void Vga::schedule_frame() {
    // The time is counted from origin_, so this must run after any change of timeline.
    next_frame_ = m_.scheduler().at(frame_time(frame_in_timeline_ + 1), [this] {
        next_frame_ = Scheduler::none;
        ++frame_in_timeline_;
        frame_start();
    });
}

void Vga::frame_start() {
    Display d = display(regs_);
    // A new timing starts a new timeline at this frame start.
    if (!(d.timing == timeline_)) {
        timeline_ = d.timing;
        origin_ = m_.now();
        frame_in_timeline_ = 0;
    }
    uint64_t index = frames_++;
    Host* host = m_.host();
    if (!host || host->wants_picture(m_, index)) {
        State now = state();
        picture_changed_ = planes_dirty_ || std::memcmp(&now, &shown_, sizeof now) != 0 ||
                           std::memcmp(shown_text_.data(), m_.memory() + text_memory, shown_text_.size()) != 0;
        shown_ = now;
        if (planes_dirty_) {
            shown_planes_ = planes_;
            planes_dirty_ = false;
        }
        std::memcpy(shown_text_.data(), m_.memory() + text_memory, shown_text_.size());
    }
    if (!geometry_logged_ || !(d.geometry == shown_geometry_)) {
        shown_geometry_ = d.geometry;
        geometry_logged_ = true;
        m_.log().display(d.geometry.width, d.geometry.height, d.geometry.millihertz);
    }
    m_.log().frame();
    if (host) host->frame_shown(m_, index);
    schedule_frame();
}

Vga::State Vga::state() const {
    State s;
    s.regs = regs_;
    s.cursor_on = uint8_t(!(regs_.gc[Graphics::miscellaneous] & Graphics::graphics_mode) && (frames_ >> 4) & 1);   // the cursor blinks in text mode only
    return s;
}

// ---- Pictures ----

Image Vga::last_picture() const { return render(shown_, shown_planes_, shown_text_.data()); }

Image Vga::picture_now() const { return render(state(), planes_, m_.memory() + text_memory); }

Image Vga::render(const State& s, const Planes& planes, const uint8_t* text) {
    Display d = display(s.regs);
    Image img;
    img.width = d.geometry.width;
    img.height = d.geometry.height;
    img.rgb.assign(size_t(img.width) * img.height * 3, 0);
    if (d.geometry.text) draw_text(s, text, img);
    else draw_graphics(s.regs, d, planes, img);
    return img;
}

// Each cell: the glyph of its character in the attribute's colours through the palette registers;
// the line-drawing characters repeat their eighth dot in the ninth. A glyph row is nine dots of a bit
// pattern, leftmost first, each the foreground's or the background's colour, scaled once a picture.
void Vga::draw_text(const State& s, const uint8_t* text, Image& img) {
    const Registers& r = s.regs;
    std::array<std::array<uint8_t, 3>, 16> colours;
    for (int i = 0; i < 16; ++i) {
        const uint8_t* rgb6 = &r.dac[(r.attr[Attribute::palette + i] & Attribute::palette_bits) * 3];
        colours[i] = {scale6(rgb6[0]), scale6(rgb6[1]), scale6(rgb6[2])};
    }
    // The cursor: scan lines cursor start to cursor end of the cell at the cursor location, unless hidden.
    int cursor_cell = s.cursor_on && !(r.crtc[Crtc::cursor_start] & Crtc::cursor_off)
                          ? r.crtc[Crtc::cursor_location_high] << 8 | r.crtc[Crtc::cursor_location_low]
                          : -1;
    int cursor_first = r.crtc[Crtc::cursor_start] & Crtc::cursor_line;
    int cursor_last = r.crtc[Crtc::cursor_end] & Crtc::cursor_line;
    constexpr unsigned cursor_dots = 0x1FE;   // the cursor's line covers the first eight dots
    const size_t row_bytes = size_t(img.width) * 3;
    for (int row = 0; row < text_rows; ++row)
        for (int col = 0; col < text_columns; ++col) {
            int cell = row * text_columns + col;
            uint8_t ch = text[cell * 2];
            uint8_t at = text[cell * 2 + 1];
            const uint8_t* fg = colours[at & foreground_bits].data();
            const uint8_t* bg = colours[(at & background_bits) >> 4].data();
            const unsigned char* glyph = text_font_glyph(ch);
            bool line_graphics = ch >= line_graphics_first && ch <= line_graphics_last;
            uint8_t* p = &img.rgb[(size_t(row) * cell_height * img.width + size_t(col) * cell_width) * 3];
            for (int y = 0; y < cell_height; ++y, p += row_bytes) {
                unsigned dots = unsigned(glyph[y]) << 1 | (line_graphics ? glyph[y] & 1 : 0);
                if (cell == cursor_cell && y >= cursor_first && y <= cursor_last) dots |= cursor_dots;
                for (int x = 0; x < cell_width; ++x)
                    std::memcpy(p + x * 3, dots >> (cell_width - 1 - x) & 1 ? fg : bg, 3);
            }
        }
}

// Pixel x of a row is byte x / 4 of plane x & 3, rows a pitch apart from the display start; the DAC colours it.
void Vga::draw_graphics(const Registers& r, const Display& d, const Planes& planes, Image& img) {
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            uint32_t offset = (d.start + y * d.pitch + uint32_t(x) / 4) & 0xFFFF;
            uint8_t v = planes[x & 3][offset];
            put(img, x, y, &r.dac[v * 3]);
        }
}

}  // namespace pc
