// The report viewer `kvn_px27.000`: start-up, the main loop over the keys,
// and the exit that leaves the frame and the text on the screen.
#pragma once

#include <cstdint>

// Page and scroll state; each page step moves the first three together.
extern uint16_t page_index;          // 0 to 21
extern uint16_t page_text_offset;    // page_index x 800, in `report_text`
extern uint32_t photo_file_offset;   // page_index x 64768, in the photo file
extern int16_t scroll_offset;        // 80 x the buffer row shown in the window's top row

namespace viewer {
constexpr uint16_t last_page = 21;
constexpr int16_t buffer_row = 80;
constexpr int16_t scroll_bottom = 9440;   // top row 118: reached, then held one row inside
constexpr int16_t scroll_top = 80;
constexpr int exit_fade_steps = 64;
}  // namespace viewer

[[noreturn]] void viewer_main();   // the program: start-up, main loop, exit through DOS

// The three stages of `viewer_main`.
void viewer_start_up();            // mode, keyboard, frame, page 0's photo and text
bool viewer_pass();                // one pass of the main loop; true when Esc is held
[[noreturn]] void viewer_exit();   // photo colours to black, keyboard back, terminate
