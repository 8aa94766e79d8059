// The video BIOS: mode sets (int 10h function 00h) for modes 03h and 13h with
// the standard register values, and the teletype output DOS prints through.
#pragma once

#include <cstdint>

namespace pc {

class Machine;

class VideoBios {
public:
    explicit VideoBios(Machine& m) : m_(m) {}
    void set_mode(uint8_t mode, bool log = true);
    uint8_t mode() const { return mode_; }
    // Writes one character at the cursor: CR, LF, BS and BEL act; the screen scrolls.
    void teletype(uint8_t ch);
    int cursor_row() const { return row_; }
    int cursor_col() const { return col_; }

private:
    void scroll_up();
    void set_cursor();   // the BIOS data area and the CRT controller's cursor location

    Machine& m_;
    uint8_t mode_ = 0x03;
    int row_ = 0, col_ = 0;
};

}  // namespace pc
