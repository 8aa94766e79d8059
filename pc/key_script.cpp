/*
 * Turns key script text into timed key events and puts them on the machine's scheduler. Parsing
 * stops at the first bad line, and events from the lines before it stay in the vector. Events keep
 * the script's order and are not sorted by time.
 */
#include "key_script.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "keyboard.h"
#include "machine.h"

namespace pc {

namespace {
constexpr uint64_t tap_ns = 100'000'000;
// Keeps the nanosecond value at 1e16 at most, well within 64 bits.
constexpr double max_seconds = 1e7;
}  // namespace

bool parse_key_script(const std::string& text, std::vector<KeyEvent>& events, std::string& error) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream fields(line);
        std::string seconds, action, key, extra;
        // Blank and comment-only lines are skipped but still counted, so messages give the true
        // line number.
        if (!(fields >> seconds)) continue;
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(number) + ": " + why;
            return false;
        };
        if (!(fields >> action >> key) || (fields >> extra)) return fail("expected SECONDS ACTION KEY");
        char* end = nullptr;
        double s = std::strtod(seconds.c_str(), &end);
        // The whole field must be a number: "1.5x" leaves *end at 'x' and is refused, as are "nan"
        // and "inf".
        if (end == seconds.c_str() || *end || !std::isfinite(s) || s < 0 || s > max_seconds)
            return fail("bad time '" + seconds + "'");
        const KeyDef* k = find_key(key);
        if (!k) return fail("unknown key '" + key + "'");
        uint64_t t = uint64_t(std::llround(s * 1e9));
        if (action == "down") events.push_back({t, true, k});
        else if (action == "up") events.push_back({t, false, k});
        else if (action == "tap") {
            // A tap at 2 s gives a press at 2.0 s and a release at 2.1 s.
            events.push_back({t, true, k});
            events.push_back({t + tap_ns, false, k});
        } else return fail("unknown action '" + action + "'");
    }
    return true;
}

bool load_key_script(const std::string& path, std::vector<KeyEvent>& events, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    if (!parse_key_script(ss.str(), events, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

void schedule_keys(Machine& m, const std::vector<KeyEvent>& events) {
    for (const KeyEvent& e : events) {
        const KeyDef* k = e.key;
        bool down = e.down;
        // The key pointer and direction are copied because the callback runs after this loop has
        // ended; the machine is held by reference.
        m.scheduler().at(e.time, [&m, k, down] {
            if (down) m.keyboard().key_down(*k);
            else m.keyboard().key_up(*k);
        });
    }
}

}  // namespace pc
