// Notes of the module: the finetune-0 periods of the three octaves C-1 to B-3.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace tune {

constexpr int kNoteCount = 36;

// Row 0 of the period table (finetune 0), note 0 = C-1 to note 35 = B-3.
constexpr std::array<int, kNoteCount> kPeriods = {856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
                                                  428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
                                                  214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113};

// Playback rate in Hz of a sample played at note n: the card's clock over the period.
double note_rate(int note);

// "C-2", "F#3": note index 0 to 35, or nothing for any other text.
std::optional<int> parse_note(std::string_view text);
std::string note_name(int note);

}  // namespace tune
