// The machine's event log: program starts and ends, failed EXECs, mode sets,
// display changes, and the frames shown between them. One event a line:
// "SECONDS EVENT ARGS", with "frames N" before every other line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pc {

class Machine;

class EventLog {
public:
    explicit EventLog(Machine& m) : m_(m) {}

    void start(const std::string& name) { event("start " + name); }
    void end(const std::string& name) { event("end " + name); }
    void exec_failed(const std::string& name, uint16_t code) { event("exec-failed " + name + " " + std::to_string(code)); }
    void mode(uint8_t mode);
    void display(int width, int height, uint64_t millihertz);
    void frame() { ++frames_; }
    // Closes the log with the frames shown since the last line.
    void finish();

    const std::vector<std::string>& lines() const { return lines_; }
    std::string text() const;

private:
    void event(const std::string& what);
    void line(const std::string& what);

    Machine& m_;
    std::vector<std::string> lines_;
    uint64_t frames_ = 0;
};

}  // namespace pc
