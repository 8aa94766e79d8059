#include "vga.h"

#include <algorithm>
#include <cstring>

#include "event_log.h"
#include "text_font.h"

namespace pc {

namespace {
constexpr uint16_t attr_port = 0x3C0, attr_read_port = 0x3C1, misc_write_port = 0x3C2;
constexpr uint16_t seq_index_port = 0x3C4, seq_data_port = 0x3C5, pel_mask_port = 0x3C6;
constexpr uint16_t dac_read_index_port = 0x3C7, dac_write_index_port = 0x3C8, dac_data_port = 0x3C9;
constexpr uint16_t misc_read_port = 0x3CC, gc_index_port = 0x3CE, gc_data_port = 0x3CF;
constexpr uint16_t crtc_index_port = 0x3D4, crtc_data_port = 0x3D5, status_port = 0x3DA;
constexpr uint8_t retrace_bit = 0x08, display_inactive_bit = 0x01;
constexpr uint32_t text_memory = 0xB8000;

uint8_t scale6(uint8_t v) { return uint8_t(((v & 63) * 255 + 31) / 63); }
}  // namespace

Vga::Vga(Machine& m) : m_(m) {
    m.map_ports(0x3C0, 0x20, this);
}

void Vga::power_on() {
    m_.scheduler().cancel(next_frame_);
    timeline_ = timing();
    origin_ = m_.now();
    frame_in_timeline_ = 0;
    schedule_frame();
}

// ---- Video memory ----

void Vga::write(uint16_t offset, uint8_t value) {
    uint8_t mask = seq_[2];
    planes_dirty_ = true;
    if (seq_[4] & 0x08) {                  // chain-4: the low two address bits choose the plane
        int p = offset & 3;
        if (mask & (1 << p)) planes_[p][offset >> 2] = value;
        return;
    }
    if (mask & 1) planes_[0][offset] = value;
    if (mask & 2) planes_[1][offset] = value;
    if (mask & 4) planes_[2][offset] = value;
    if (mask & 8) planes_[3][offset] = value;
}

uint8_t Vga::read(uint16_t offset) const {
    if (seq_[4] & 0x08) return planes_[offset & 3][offset >> 2];
    return planes_[gc_[4] & 3][offset];
}

void Vga::clear_planes() {
    for (auto& p : planes_) p.fill(0);
    planes_dirty_ = true;
}

void Vga::set_dac(int entry, uint8_t r, uint8_t g, uint8_t b) {
    dac_[entry * 3] = r & 63;
    dac_[entry * 3 + 1] = g & 63;
    dac_[entry * 3 + 2] = b & 63;
}

// ---- Ports ----

uint8_t Vga::in8(uint16_t port) {
    switch (port) {
    case attr_read_port: return (attr_index_ & 0x1F) < 0x15 ? attr_[attr_index_ & 0x1F] : 0;
    case seq_index_port: return seq_index_;
    case seq_data_port: return seq_[seq_index_ & 7];
    case pel_mask_port: return pel_mask_;
    case dac_write_index_port: return dac_write_;
    case dac_data_port: {
        uint8_t v = dac_[dac_read_ * 3 + dac_read_component_];
        if (++dac_read_component_ == 3) {
            dac_read_component_ = 0;
            ++dac_read_;
        }
        return v;
    }
    case misc_read_port: return misc_;
    case gc_index_port: return gc_index_;
    case gc_data_port: return gc_index_ < gc_.size() ? gc_[gc_index_] : 0xFF;
    case crtc_index_port: return crtc_index_;
    case crtc_data_port: return crtc_index_ < crtc_.size() ? crtc_[crtc_index_] : 0xFF;
    case status_port: {
        attr_flip_ = false;
        bool retrace = in_retrace(m_.now());
        if (retrace == last_status_retrace_ && !m_.in_interrupt()) {
            // Nothing new: the reader waits for the next edge of the retrace.
            uint64_t edge = next_retrace_edge(m_.now());
            if (Host* host = m_.host()) host->wait_until(m_, edge);
            retrace = in_retrace(edge);
        }
        last_status_retrace_ = retrace;
        return uint8_t(retrace ? (retrace_bit | display_inactive_bit) : 0);
    }
    default: return 0xFF;
    }
}

void Vga::out8(uint16_t port, uint8_t value) {
    switch (port) {
    case attr_port:
        if (!attr_flip_) attr_index_ = value;
        else if ((attr_index_ & 0x1F) < attr_.size()) attr_[attr_index_ & 0x1F] = value;
        attr_flip_ = !attr_flip_;
        break;
    case misc_write_port: misc_ = value; break;
    case seq_index_port: seq_index_ = value; break;
    case seq_data_port: seq_[seq_index_ & 7] = value; break;
    case pel_mask_port: pel_mask_ = value; break;
    case dac_read_index_port: dac_read_ = value; dac_read_component_ = 0; break;
    case dac_write_index_port: dac_write_ = value; dac_component_ = 0; break;
    case dac_data_port:
        dac_[dac_write_ * 3 + dac_component_] = value & 63;
        if (++dac_component_ == 3) {       // the index advances after every third byte
            dac_component_ = 0;
            ++dac_write_;
        }
        break;
    case gc_index_port: gc_index_ = value; break;
    case gc_data_port: if (gc_index_ < gc_.size()) gc_[gc_index_] = value; break;
    case crtc_index_port: crtc_index_ = value; break;
    case crtc_data_port:
        if (crtc_index_ >= crtc_.size()) break;
        if (crtc_index_ <= 7 && (crtc_[0x11] & 0x80)) {
            // Protected: only the line compare bit of the overflow register takes a write.
            if (crtc_index_ == 7) crtc_[7] = uint8_t((crtc_[7] & ~0x10) | (value & 0x10));
            break;
        }
        crtc_[crtc_index_] = value;
        break;
    default: break;
    }
}

void Vga::out16(uint16_t port, uint16_t value) {
    out8(port, uint8_t(value));
    out8(uint16_t(port + 1), uint8_t(value >> 8));
}

// ---- Timing ----

DisplayTiming Vga::timing() const {
    DisplayTiming t;
    t.dot_hz = ((misc_ >> 2) & 3) == 1 ? clock_28mhz : clock_25mhz;
    uint32_t dots_per_char = (seq_[1] & 1) ? 8 : 9;
    t.dots_per_line = (crtc_[0x00] + 5u) * dots_per_char;
    uint8_t ov = crtc_[0x07];
    uint32_t vtotal = crtc_[0x06] | (ov & 0x01) << 8 | (ov & 0x20) << 4;
    t.lines = std::max<uint32_t>(vtotal + 2, 4);
    uint32_t rs = crtc_[0x10] | (ov & 0x04) << 6 | (ov & 0x80) << 2;
    rs = std::min(rs, t.lines - 2);
    uint32_t end_bits = crtc_[0x11] & 0x0F;
    uint32_t re = rs + 1;
    while ((re & 0x0F) != end_bits) ++re;   // ends where the line's low four bits match
    t.retrace_start = rs;
    t.retrace_end = std::min(re, t.lines);
    return t;
}

DisplayGeometry Vga::geometry() const {
    DisplayGeometry g;
    DisplayTiming t = timing();
    g.millihertz = uint64_t((unsigned __int128)t.dot_hz * 1000 / t.dots_per_frame());
    g.text = !(gc_[6] & 1);
    if (g.text) {
        g.width = 80 * 9;
        g.height = 400;
        return g;
    }
    uint8_t ov = crtc_[0x07];
    uint32_t scan_lines = (crtc_[0x12] | (ov & 0x02) << 7 | (ov & 0x40) << 3) + 1;
    g.width = std::clamp((crtc_[0x01] + 1) * 4, 4, 1024);
    g.height = std::clamp<int>(int(scan_lines / ((crtc_[0x09] & 0x1F) + 1)), 1, 1024);
    return g;
}

uint64_t Vga::frame_time(uint64_t k) const {
    return clock_time(origin_, k, timeline_.dots_per_frame(), timeline_.dot_hz);
}

uint64_t Vga::frame_index_at(uint64_t t) const {
    if (t <= origin_) return 0;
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
    return t >= line_time(start, timeline_.retrace_start) && t < line_time(start, timeline_.retrace_end);
}

uint64_t Vga::next_retrace_edge(uint64_t t) const {
    uint64_t k = frame_index_at(t);
    uint64_t start = frame_time(k);
    uint64_t rise = line_time(start, timeline_.retrace_start);
    uint64_t fall = line_time(start, timeline_.retrace_end);
    if (t < rise) return rise;
    if (t < fall) return fall;
    return line_time(frame_time(k + 1), timeline_.retrace_start);
}

void Vga::schedule_frame() {
    next_frame_ = m_.scheduler().at(frame_time(frame_in_timeline_ + 1), [this] {
        next_frame_ = Scheduler::none;
        ++frame_in_timeline_;
        frame_start();
    });
}

void Vga::frame_start() {
    // A new timing starts a new timeline at this frame start.
    DisplayTiming t = timing();
    if (!(t == timeline_)) {
        timeline_ = t;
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
    DisplayGeometry g = geometry();
    if (!geometry_logged_ || !(g == shown_geometry_)) {
        shown_geometry_ = g;
        geometry_logged_ = true;
        m_.log().display(g.width, g.height, g.millihertz);
    }
    m_.log().frame();
    if (host) host->frame_shown(m_, index);
    schedule_frame();
}

Vga::State Vga::state() const {
    State s;
    s.seq = seq_;
    s.crtc = crtc_;
    s.gc = gc_;
    s.attr = attr_;
    s.misc = misc_;
    s.dac = dac_;
    s.cursor_on = uint8_t(!(gc_[6] & 1) && (frames_ >> 4) & 1);   // the cursor blinks in text mode only
    return s;
}

// ---- Pictures ----

Image Vga::last_picture() const { return render(shown_, shown_planes_, shown_text_.data()); }

Image Vga::picture_now() const { return render(state(), planes_, m_.memory() + text_memory); }

Image Vga::render(const State& s, const Planes& planes,
                  const uint8_t* text) {
    Image img;
    auto put = [&](int x, int y, const uint8_t* rgb6) {
        uint8_t* p = &img.rgb[(size_t(y) * img.width + x) * 3];
        p[0] = scale6(rgb6[0]);
        p[1] = scale6(rgb6[1]);
        p[2] = scale6(rgb6[2]);
    };
    if (!(s.gc[6] & 1)) {
        // Text mode: 80x25 cells of 9x16 dots, character and attribute bytes.
        img.width = 720;
        img.height = 400;
        img.rgb.assign(size_t(img.width) * img.height * 3, 0);
        for (int row = 0; row < 25; ++row)
            for (int col = 0; col < 80; ++col) {
                uint8_t ch = text[(row * 80 + col) * 2];
                uint8_t at = text[(row * 80 + col) * 2 + 1];
                const uint8_t* fg = &s.dac[(s.attr[at & 0x0F] & 0x3F) * 3];
                const uint8_t* bg = &s.dac[(s.attr[(at >> 4) & 0x07] & 0x3F) * 3];
                const unsigned char* glyph = text_font_glyph(ch);
                // The cursor: scan lines CR0A to CR0B of the cell at CR0E:CR0F, unless CR0A bit 5 hides it.
                bool cursor_cell = s.cursor_on && !(s.crtc[0x0A] & 0x20) &&
                                   (s.crtc[0x0E] << 8 | s.crtc[0x0F]) == row * 80 + col;
                for (int y = 0; y < 16; ++y) {
                    bool cursor_line = cursor_cell && y >= (s.crtc[0x0A] & 0x1F) && y <= (s.crtc[0x0B] & 0x1F);
                    for (int x = 0; x < 9; ++x) {
                        bool on = x < 8 ? (glyph[y] >> (7 - x)) & 1
                                        : (ch >= 0xC0 && ch <= 0xDF && (glyph[y] & 1));
                        put(col * 9 + x, row * 16 + y, on || (cursor_line && x < 8) ? fg : bg);
                    }
                }
            }
        return img;
    }
    uint8_t ov = s.crtc[0x07];
    uint32_t scan_lines = (s.crtc[0x12] | (ov & 0x02) << 7 | (ov & 0x40) << 3) + 1;
    img.width = std::clamp((s.crtc[0x01] + 1) * 4, 4, 1024);
    img.height = std::clamp<int>(int(scan_lines / ((s.crtc[0x09] & 0x1F) + 1)), 1, 1024);
    img.rgb.assign(size_t(img.width) * img.height * 3, 0);
    uint32_t pitch = s.crtc[0x13] * 2u;
    uint32_t start = uint32_t(s.crtc[0x0C] << 8 | s.crtc[0x0D]);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            uint32_t offset = (start + y * pitch + uint32_t(x) / 4) & 0xFFFF;
            uint8_t v = planes[x & 3][offset];
            put(x, y, &s.dac[v * 3]);
        }
    return img;
}

}  // namespace pc
