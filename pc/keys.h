// The PC keyboard's keys by name, with their scan code set 1 make codes and
// their positions as USB keyboards (and so window systems) name them.
#pragma once

#include <cstdint>
#include <string_view>

namespace pc {

struct KeyDef {
    const char* name;
    uint8_t make;      // make code; the break code is make | 80h
    bool extended;     // sent with an E0h prefix (the grey keys)
    uint16_t usb;      // the key's position as a USB keyboard reports it (HID usage page 07h)
};

// nullptr for an unknown name.
const KeyDef* find_key(std::string_view name);
// Every key the table knows, ending with a null name.
const KeyDef* all_keys();

}  // namespace pc
