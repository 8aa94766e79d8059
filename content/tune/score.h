// The score: the tune's patterns and order list written as text.
//
//   # comment                      from a '#' that begins a word to the end of the line
//   channels drums bass lead harm  the names of the four channels, in channel order
//   drum K kick C-3                a one-letter drum: its instrument and the note it plays on
//   phrase NAME [INSTRUMENT]       a run of rows; the lines below it, indented, hold one token a row
//   echo NAME SOURCE DELAY VOLUME  SOURCE later by DELAY rows, its sampled notes at VOLUME (hex)
//   pattern NAME                   the indented lines below: CHANNEL ITEM ITEM ...
//   order NAME NAME loop NAME ...  the song positions; `loop` marks where the song goes on after its end
//
// Row tokens: `.` an empty row; `C-3` a note of the phrase's instrument; `C-3:bell` a note of
// another instrument; `C-3~` a note with no sample number (the channel keeps its sample and
// volume); `K` a drum; each may carry an effect as three hex digits after a slash (`C-3/305`,
// `./A02`, `S/E93`). Pattern items: a phrase, transposed by `+N` or `-N` semitones, repeated by
// `*N`, or `rest:N` empty rows. All channels of a pattern have the same number of rows, 64 or a
// shorter run that ends in a pattern break or position jump.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "mod_file.h"

namespace tune {

struct Song {
    std::vector<Pattern> patterns;  // numbered by their first song position
    std::vector<std::string> pattern_names;
    std::vector<uint8_t> orders;
    uint8_t restart = 0;
};

class ScoreError : public std::runtime_error {
public:
    ScoreError(int line, const std::string& what);
    int line() const { return line_; }

private:
    int line_;
};

// `instruments` names the samples 1, 2, ... in order.
Song parse_score(std::string_view text, const std::vector<std::string>& instruments);

// Why an effect command does not belong in the tune (empty text if it does): commands the
// player ignores, empty commands and parameters outside their range.
std::string effect_problem(int effect, int param);

}  // namespace tune
