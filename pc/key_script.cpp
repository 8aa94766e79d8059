#include "key_script.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "keyboard.h"
#include "machine.h"

namespace pc {

namespace {
constexpr uint64_t tap_ns = 100'000'000;
constexpr double max_seconds = 1e7;
static_assert(uint64_t(max_seconds * 1e9) + tap_ns <= KeyEvent::max_time);

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// The next blank-separated field of a line, or an empty one at its end.
std::string_view next_field(std::string_view& line) {
    size_t start = 0;
    while (start < line.size() && is_blank(line[start])) ++start;
    size_t end = start;
    while (end < line.size() && !is_blank(line[end])) ++end;
    std::string_view field = line.substr(start, end - start);
    line.remove_prefix(end);
    return field;
}

// One line of a script: its events, nothing for a blank or comment line, or false with a message.
bool parse_line(std::string_view line, uint64_t number, std::vector<KeyEvent>& events, std::string& error) {
    if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    std::string_view seconds = next_field(line);
    if (seconds.empty()) return true;
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(number) + ": " + why;
        return false;
    };
    std::string_view action = next_field(line), key = next_field(line);
    if (key.empty() || !next_field(line).empty()) return fail("expected SECONDS ACTION KEY");
    std::string number_text(seconds);
    char* end = nullptr;
    double s = std::strtod(number_text.c_str(), &end);
    if (end == number_text.c_str() || end != number_text.c_str() + number_text.size() || !std::isfinite(s) || s < 0 || s > max_seconds)
        return fail("bad time '" + number_text + "'");
    const KeyDef* k = find_key(key);
    if (!k) return fail("unknown key '" + std::string(key) + "'");
    uint64_t t = uint64_t(std::llround(s * 1e9));
    if (action == "down") events.emplace_back(t, true, k);
    else if (action == "up") events.emplace_back(t, false, k);
    else if (action == "tap") {
        events.emplace_back(t, true, k);
        events.emplace_back(t + tap_ns, false, k);
    } else return fail("unknown action '" + std::string(action) + "'");
    return true;
}

// Time order; events of the same time keep the order of their lines.
void sort_by_time(std::vector<KeyEvent>& events) {
    std::stable_sort(events.begin(), events.end(),
                     [](const KeyEvent& a, const KeyEvent& b) { return a.time() < b.time(); });
}

}  // namespace

bool parse_key_script(const std::string& text, std::vector<KeyEvent>& events, std::string& error) {
    std::string_view rest(text);
    for (uint64_t number = 1; !rest.empty(); ++number) {
        size_t newline = rest.find('\n');
        std::string_view line = rest.substr(0, newline);
        rest.remove_prefix(newline == std::string_view::npos ? rest.size() : newline + 1);
        if (!parse_line(line, number, events, error)) return false;
    }
    sort_by_time(events);
    return true;
}

bool load_key_script(const std::string& path, std::vector<KeyEvent>& events, std::string& error) {
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    char* buffer = nullptr;
    size_t capacity = 0;
    bool ok = true;
    uint64_t number = 0;
    for (ssize_t n; ok && (n = getline(&buffer, &capacity, f)) >= 0;) {
        ok = parse_line(std::string_view(buffer, size_t(n)), ++number, events, error);
        if (!ok) error = path + ": " + error;
    }
    if (ok && std::ferror(f)) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        ok = false;
    }
    std::free(buffer);
    std::fclose(f);
    if (ok) sort_by_time(events);
    return ok;
}

void schedule_keys(Machine& m, const std::vector<KeyEvent>& events) {
    // One event is in the schedule at a time, and each takes the place it would have had if all had
    // been scheduled now: the events keep their order among the machine's own events of the same time.
    struct Next {
        Machine& m;
        const std::vector<KeyEvent>& events;
        uint64_t first_seq;
        void schedule(size_t i) const {
            if (i == events.size()) return;
            m.scheduler().at_reserved(Scheduler::Id{events[i].time(), first_seq + i}, [*this, i] {
                const KeyEvent& e = events[i];
                if (e.down()) m.keyboard().key_down(*e.key());
                else m.keyboard().key_up(*e.key());
                schedule(i + 1);
            });
        }
    };
    if (events.empty()) return;
    Next{m, events, m.scheduler().reserve(events.size())}.schedule(0);
}

}  // namespace pc
