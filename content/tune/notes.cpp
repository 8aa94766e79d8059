/*
 * Converts note indexes 0 to 35 to and from text, and to playback rates.
 */
#include "notes.h"

namespace tune {

// at() throws for a note outside the table; C-2, note 12, gives 3579364 / 428 = 8363 Hz.
double note_rate(int note) { return 3579364.0 / kPeriods.at(note); }

std::optional<int> parse_note(std::string_view text) {
    static constexpr std::string_view names[12] = {"C-", "C#", "D-", "D#", "E-", "F-",
                                                   "F#", "G-", "G#", "A-", "A#", "B-"};
    if (text.size() != 3 || text[2] < '1' || text[2] > '3') return std::nullopt;
    // F#2 gives 1 * 12 + 6 = 18.
    for (int i = 0; i < 12; ++i)
        if (text.substr(0, 2) == names[i]) return (text[2] - '1') * 12 + i;
    return std::nullopt;
}

std::string note_name(int note) {
    static constexpr const char* names[12] = {"C-", "C#", "D-", "D#", "E-", "F-", "F#", "G-", "G#", "A-", "A#", "B-"};
    return std::string(names[note % 12]) + char('1' + note / 12);
}

}  // namespace tune
