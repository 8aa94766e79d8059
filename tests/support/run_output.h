// Reading the outputs of a headless run: files, and the events of events.log.
#pragma once

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace test_support {

inline std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline std::vector<uint8_t> read_bytes(const std::string& path) {
    const std::string s = read_file(path);
    return {s.begin(), s.end()};
}

struct Event {
    double t;
    std::string what;
    uint64_t frames_before;   // frames shown since the previous event
};

// The events of an events.log text; its `frames N` lines fold into the event that follows them.
inline std::vector<Event> read_events(const std::string& text, bool with_display = true) {
    std::vector<Event> events;
    std::istringstream in(text);
    std::string line;
    uint64_t frames = 0;
    while (std::getline(in, line)) {
        std::istringstream f(line);
        double t = 0;
        std::string what;
        f >> t >> std::ws;
        std::getline(f, what);
        if (what.rfind("frames ", 0) == 0) {
            frames += std::stoull(what.substr(7));
        } else if (with_display || what.rfind("display ", 0) != 0) {
            events.push_back({t, what, frames});
            frames = 0;
        }
    }
    return events;
}

}  // namespace test_support
