/*
 * Keeps the log as text lines stamped with machine time, where event() first writes and clears the
 * frame count, even when it is zero, while finish() writes it only when frames are left over.
 */
#include "event_log.h"

#include <cstdio>

#include "machine.h"

namespace pc {

void EventLog::mode(uint8_t mode) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "mode %02Xh", mode);
    event(buf);
}

void EventLog::display(int width, int height, uint64_t millihertz) {
    char buf[64];
    // Adding 5 millihertz rounds to hundredths with the carry: 70086 becomes 70091 and prints as
    // 70.09, 59996 prints as 60.00.
    std::snprintf(buf, sizeof buf, "display %dx%d %llu.%02llu", width, height,
                  (unsigned long long)((millihertz + 5) / 1000), (unsigned long long)((millihertz + 5) % 1000 / 10));
    event(buf);
}

void EventLog::event(const std::string& what) {
    line("frames " + std::to_string(frames_));
    frames_ = 0;
    line(what);
}

void EventLog::line(const std::string& what) {
    uint64_t t = m_.now();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%llu.%06llu ", (unsigned long long)(t / 1'000'000'000),
                  (unsigned long long)(t % 1'000'000'000 / 1000));
    lines_.push_back(buf + what);
}

void EventLog::finish() {
    if (frames_) line("frames " + std::to_string(frames_));
    frames_ = 0;
}

std::string EventLog::text() const {
    std::string s;
    for (const auto& l : lines_) s += l + "\n";
    return s;
}

}  // namespace pc
