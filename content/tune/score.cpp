/*
 * Parses the score text line by line and builds the song's patterns and orders. Parser::run sends
 * unindented lines to keyword, which opens a block or stores a definition, and indented ones to
 * continuation, which adds steps to the open block. Phrases are expanded into channels as soon as
 * a pattern line names them, so drums and phrases must be defined before their use; order names
 * are looked up only in assemble, after the last line. assemble then checks the drafts and
 * converts them to cells. An error ends the parse with a ScoreError that carries a line number.
 */
#include "score.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <sstream>

#include "notes.h"

namespace tune {

ScoreError::ScoreError(int line, const std::string& what)
    : std::runtime_error("line " + std::to_string(line) + ": " + what), line_(line) {}

// An empty result means that the effect is accepted. param must be 0 to 255, the range of two hex
// digits.
std::string effect_problem(int effect, int param) {
    const int x = param >> 4, y = param & 15;
    switch (effect) {
        case 0x0:
            return param ? "" : "000 is no effect";
        case 0x7:
        case 0x8:
            return "the player ignores effect " + std::string(1, "0123456789ABCDEF"[effect]);
        case 0xC:
            return param > 64 ? "volume above 64" : "";
        case 0xD:
            // The parameter's hex digits are read as decimal ones: D32 is row 32, while D1A and
            // D64 are refused.
            return x > 9 || y > 9 || 10 * x + y > 63 ? "pattern break to a row that is not 0 to 63" : "";
        case 0xF:
            return param ? "" : "F00 does nothing";
        case 0xE:
            switch (x) {
                case 0x1:
                case 0x2:
                case 0x9:
                case 0xA:
                case 0xB:
                case 0xC:
                case 0xD:
                    return "";
                default:
                    return std::string("the player ignores effect E") + "0123456789ABCDEF"[x];
            }
        default:
            return "";
    }
}

namespace {

// One row of one channel before it becomes a Cell. A default Step is an empty row, which rests and
// the start of an echo rely on.
struct Step {
    int note = -1;  // -1 = none
    int sample = 0;
    int effect = -1;  // -1 = none
    int param = 0;
};

struct Phrase {
    std::vector<Step> steps;
};

struct Drum {
    int sample;
    int note;
};

// Channels are filled by name and may differ in length while parsing; assemble compares them and
// uses line for its errors.
struct PatternDraft {
    int line;
    std::map<std::string, std::vector<Step>> channels;
};

// Keeps names free of the characters that pattern_item cuts at: '*', '+' and '-'. The cast is
// needed because islower and isdigit are undefined for most negative values.
bool is_name(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
        return std::islower(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) || c == '_';
    });
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Holds the state of one parse, which run does not reset, so each text needs a new Parser.
class Parser {
public:
    explicit Parser(const std::vector<std::string>& instruments) : instruments_(instruments) {}

    Song run(std::string_view text);

private:
    [[noreturn]] void fail(const std::string& what) const { throw ScoreError(line_, what); }

    // Sample numbers start at 1, which leaves 0 free to mean no sample.
    int instrument(const std::string& name) const {
        auto it = std::find(instruments_.begin(), instruments_.end(), name);
        if (it == instruments_.end()) fail("unknown instrument '" + name + "'");
        return static_cast<int>(it - instruments_.begin()) + 1;
    }

    Step step(const std::string& token, int default_sample) const;
    void effect(const std::string& text, Step& s) const;
    void keyword(const std::vector<std::string>& words);
    void continuation(const std::vector<std::string>& words);
    void pattern_item(const std::string& item, std::vector<Step>& out) const;
    Song assemble() const;

    // Refers to the caller's list, which must outlive the parser.
    const std::vector<std::string>& instruments_;
    // Counted from 1. By the time assemble runs this is the last line, so errors about earlier
    // definitions use the lines stored with them.
    int line_ = 0;
    std::vector<std::string> channel_names_;
    std::map<std::string, Drum> drums_;
    std::map<std::string, Phrase> phrases_;
    std::map<std::string, PatternDraft> patterns_;
    std::vector<std::pair<std::string, int>> order_;  // name and line
    std::optional<size_t> loop_;
    // The block that indented lines belong to.
    enum class Block { none, phrase, pattern } block_ = Block::none;
    std::string block_name_;
    int block_sample_ = 0;
};

void Parser::effect(const std::string& text, Step& s) const {
    if (text.size() != 3 || hex_digit(text[0]) < 0 || hex_digit(text[1]) < 0 || hex_digit(text[2]) < 0)
        fail("effect '" + text + "' is not three hex digits");
    s.effect = hex_digit(text[0]);
    s.param = hex_digit(text[1]) * 16 + hex_digit(text[2]);
    if (std::string why = effect_problem(s.effect, s.param); !why.empty()) fail(text + ": " + why);
}

// Cuts the effect off first, then tries '.', a drum key and a note in that order. In G#2:lead/C20
// the effect is C20, the note 20 and the sample that of lead; G#2 alone takes default_sample.
Step Parser::step(const std::string& token, int default_sample) const {
    Step s;
    std::string head = token;
    if (size_t slash = token.find('/'); slash != std::string::npos) {
        head = token.substr(0, slash);
        effect(token.substr(slash + 1), s);
    }
    if (head == ".") return s;
    if (auto d = drums_.find(head); d != drums_.end()) {
        s.note = d->second.note;
        s.sample = d->second.sample;
        return s;
    }
    // A trailing '~' gives a note with sample number 0, so its cell carries a period but no
    // sample.
    bool keep_sample = !head.empty() && head.back() == '~';
    if (keep_sample) head.pop_back();
    std::string note_text = head, instrument_name;
    if (size_t colon = head.find(':'); colon != std::string::npos) {
        note_text = head.substr(0, colon);
        instrument_name = head.substr(colon + 1);
    }
    auto note = parse_note(note_text);
    if (!note) fail("'" + token + "' is neither a note, a drum nor '.'");
    s.note = *note;
    if (keep_sample) {
        if (!instrument_name.empty()) fail("'" + token + "': a note without sample number names no instrument");
    } else {
        s.sample = instrument_name.empty() ? default_sample : instrument(instrument_name);
        if (s.sample == 0) fail("'" + token + "': the phrase has no instrument");
    }
    return s;
}

void Parser::keyword(const std::vector<std::string>& w) {
    block_ = Block::none;
    const std::string& k = w[0];
    if (k == "channels") {
        if (w.size() != 1 + kChannels) fail("channels needs four names");
        channel_names_.assign(w.begin() + 1, w.end());
    } else if (k == "drum") {
        if (w.size() != 4) fail("drum KEY INSTRUMENT NOTE");
        auto note = parse_note(w[3]);
        if (!note) fail("bad note '" + w[3] + "'");
        // Drums are looked up before notes, so a key that reads as a note would hide that note;
        // '.' and the marks '/', ':' and '~' have their own meaning in a step.
        if (w[1] == "." || parse_note(w[1]) || w[1].find_first_of("/:~") != std::string::npos)
            fail("'" + w[1] + "' cannot name a drum");
        drums_[w[1]] = {instrument(w[2]), *note};
    } else if (k == "phrase") {
        if (w.size() < 2 || w.size() > 3 || !is_name(w[1])) fail("phrase NAME [INSTRUMENT]");
        if (phrases_.count(w[1])) fail("phrase '" + w[1] + "' defined twice");
        phrases_[w[1]];
        block_ = Block::phrase;
        block_name_ = w[1];
        block_sample_ = w.size() == 3 ? instrument(w[2]) : 0;
    } else if (k == "echo") {
        if (w.size() != 5 || !is_name(w[1])) fail("echo NAME SOURCE DELAY VOLUME");
        if (phrases_.count(w[1])) fail("phrase '" + w[1] + "' defined twice");
        auto src = phrases_.find(w[2]);
        if (src == phrases_.end()) fail("unknown phrase '" + w[2] + "'");
        // atoi gives 0 for text that is no number, which the next test refuses.
        int delay = std::atoi(w[3].c_str());
        if (delay <= 0 || static_cast<size_t>(delay) >= src->second.steps.size()) fail("bad echo delay '" + w[3] + "'");
        Step vol;
        // Borrows the checks of the volume effect: 20 is read as C20, volume 32, and 41 is refused
        // as 65.
        effect("C" + w[4], vol);
        const std::vector<Step>& from = src->second.steps;
        // The echo keeps the source's length: with 8 steps and a delay of 3, rows 0 to 2 stay
        // empty, rows 3 to 7 repeat steps 0 to 4, and steps 5 to 7 are dropped.
        std::vector<Step> steps(from.size());
        for (size_t i = static_cast<size_t>(delay); i < from.size(); ++i) {
            Step s = from[i - delay];
            // These act on the whole song, so a delayed copy would trigger them a second time.
            if (s.effect == 0xB || s.effect == 0xD || s.effect == 0xF)
                fail("an echo cannot repeat jumps, breaks or speeds");
            // A sample number resets the channel to the sample's default volume, so these steps
            // need the echo's volume and give up their own effect for it. Steps without a sample
            // number keep theirs.
            if (s.sample) {
                s.effect = 0xC;
                s.param = vol.param;
            }
            steps[i] = s;
        }
        phrases_[w[1]].steps = std::move(steps);
    } else if (k == "pattern") {
        if (w.size() != 2 || !is_name(w[1])) fail("pattern NAME");
        if (patterns_.count(w[1])) fail("pattern '" + w[1] + "' defined twice");
        patterns_[w[1]].line = line_;
        block_ = Block::pattern;
        block_name_ = w[1];
    } else if (k == "order") {
        // Several order lines add up. In "order a b loop c" the mark stores 2, the index that c is
        // about to get.
        for (size_t i = 1; i < w.size(); ++i) {
            if (w[i] == "loop") {
                if (loop_) fail("the order has two loop marks");
                loop_ = order_.size();
            } else {
                order_.emplace_back(w[i], line_);
            }
        }
    } else {
        fail("unknown keyword '" + k + "'");
    }
}

// Appends one item to a channel. In riff+12*2 the repeat is cut off first, then the shift, and
// riff is added twice, 12 notes higher; the shift therefore stands before the '*'.
void Parser::pattern_item(const std::string& item, std::vector<Step>& out) const {
    if (item.rfind("rest:", 0) == 0) {
        int n = std::atoi(item.c_str() + 5);
        if (n <= 0) fail("bad rest '" + item + "'");
        out.resize(out.size() + n);
        return;
    }
    std::string name = item;
    int repeat = 1, shift = 0;
    if (size_t star = name.find('*'); star != std::string::npos) {
        repeat = std::atoi(name.c_str() + star + 1);
        if (repeat <= 0) fail("bad repeat in '" + item + "'");
        name.resize(star);
    }
    if (size_t sign = name.find_first_of("+-"); sign != std::string::npos) {
        shift = std::atoi(name.c_str() + sign);
        name.resize(sign);
    }
    auto p = phrases_.find(name);
    if (p == phrases_.end()) fail("unknown phrase '" + name + "'");
    for (int r = 0; r < repeat; ++r)
        for (Step s : p->second.steps) {
            // s is a copy, so the phrase keeps its own notes. Steps without a note stay as they
            // are, and drum notes are shifted like the others.
            if (s.note >= 0) {
                s.note += shift;
                if (s.note < 0 || s.note >= kNoteCount) fail("'" + item + "' takes a note out of C-1 to B-3");
            }
            out.push_back(s);
        }
}

void Parser::continuation(const std::vector<std::string>& w) {
    if (block_ == Block::phrase) {
        for (const std::string& token : w) phrases_[block_name_].steps.push_back(step(token, block_sample_));
    } else if (block_ == Block::pattern) {
        if (std::find(channel_names_.begin(), channel_names_.end(), w[0]) == channel_names_.end())
            fail("'" + w[0] + "' is not a channel");
        // A second line for the same channel extends it.
        std::vector<Step>& out = patterns_[block_name_].channels[w[0]];
        for (size_t i = 1; i < w.size(); ++i) pattern_item(w[i], out);
    } else {
        fail("indented line outside a phrase or pattern");
    }
}

Song Parser::run(std::string_view text) {
    std::istringstream in{std::string(text)};
    std::string raw;
    while (std::getline(in, raw)) {
        ++line_;
        // A comment starts at a '#' that begins a word, so that notes like G#2 stay whole.
        for (size_t i = 0; i < raw.size(); ++i)
            if (raw[i] == '#' && (i == 0 || raw[i - 1] == ' ' || raw[i - 1] == '\t')) {
                raw.resize(i);
                break;
            }
        std::istringstream words(raw);
        std::vector<std::string> w;
        for (std::string s; words >> s;) w.push_back(s);
        // Blank and comment lines leave the current block open. Past this point raw has at least
        // one character, so raw[0] exists.
        if (w.empty()) continue;
        if (raw[0] == ' ' || raw[0] == '\t')
            continuation(w);
        else
            keyword(w);
    }
    return assemble();
}

// Numbers the patterns by first appearance in the order and builds each once: a b a gives orders
// 0, 1, 0 and two patterns. This way the highest order matches the pattern count, as encode_module
// demands.
Song Parser::assemble() const {
    Song song;
    if (channel_names_.empty()) throw ScoreError(line_, "no channels line");
    if (order_.empty()) throw ScoreError(line_, "no order");
    if (order_.size() > 128) throw ScoreError(order_[128].second, "more than 128 song positions");
    std::map<std::string, int> numbers;
    for (const auto& [name, line] : order_) {
        auto draft = patterns_.find(name);
        if (draft == patterns_.end()) throw ScoreError(line, "unknown pattern '" + name + "'");
        // For a name seen before, emplace changes nothing and returns the entry with its first
        // number.
        auto [it, fresh] = numbers.emplace(name, static_cast<int>(song.patterns.size()));
        if (fresh) {
            const PatternDraft& d = draft->second;
            Pattern p{};
            size_t length = 0;
            for (size_t ch = 0; ch < kChannels; ++ch) {
                auto c = d.channels.find(channel_names_[ch]);
                if (c == d.channels.end()) throw ScoreError(d.line, name + ": no " + channel_names_[ch] + " line");
                if (ch == 0) length = c->second.size();
                if (c->second.size() != length)
                    throw ScoreError(d.line, name + ": " + channel_names_[ch] + " has " +
                                                 std::to_string(c->second.size()) + " rows, " + channel_names_[0] +
                                                 " " + std::to_string(length));
                // Must come before the copying below, which indexes p by row.
                if (length > kRows)
                    throw ScoreError(d.line, name + ": " + std::to_string(length) + " rows, more than 64");
                for (size_t r = 0; r < length; ++r) {
                    const Step& s = c->second[r];
                    Cell& cell = p[r][ch];
                    cell.sample = static_cast<uint8_t>(s.sample);
                    cell.period = static_cast<uint16_t>(s.note >= 0 ? kPeriods[s.note] : 0);
                    if (s.effect >= 0) {
                        cell.effect = static_cast<uint8_t>(s.effect);
                        cell.param = static_cast<uint8_t>(s.param);
                    }
                }
            }
            if (length == 0) throw ScoreError(d.line, name + ": no rows");
            if (length < kRows) {
                // A jump or break in one channel is enough. Without it, playback would run on
                // through the empty rows up to row 63.
                const Row& last = p[length - 1];
                bool leaves = std::any_of(last.begin(), last.end(),
                                          [](const Cell& c) { return c.effect == 0xB || c.effect == 0xD; });
                if (!leaves)
                    throw ScoreError(d.line, name + ": a pattern shorter than 64 rows must end in a break or jump");
            }
            song.patterns.push_back(p);
            song.pattern_names.push_back(name);
        }
        song.orders.push_back(static_cast<uint8_t>(it->second));
    }
    for (const auto& [name, draft] : patterns_)
        if (!numbers.count(name)) throw ScoreError(draft.line, "pattern '" + name + "' is never played");
    // Without a mark the song restarts at 0. The order limit above keeps the index at 128 or less,
    // so the cast loses nothing.
    song.restart = static_cast<uint8_t>(loop_.value_or(0));
    if (song.restart >= song.orders.size()) throw ScoreError(line_, "the loop mark stands after the last position");
    return song;
}

}  // namespace

// The place in instruments becomes the sample number, so the list must be in the order of the
// module's samples.
Song parse_score(std::string_view text, const std::vector<std::string>& instruments) {
    return Parser(instruments).run(text);
}

}  // namespace tune
