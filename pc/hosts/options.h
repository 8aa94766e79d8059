// The options of the `pc` command.
#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "machine.h"

namespace pc {

struct Options {
    bool headless = false;
    std::string keys;        // key script file
    std::string out;         // output directory
    std::set<uint64_t> shots;          // frame numbers
    std::set<uint64_t> shot_times;     // machine times (ns): the first frame at or after each
    double max_seconds = 600;
    bool gus = true;
    uint16_t gus_port = 0x220;
    bool verbose = false;
    std::string program;
};

// Parses argv; on an error returns false with a message.
bool parse_options(int argc, char** argv, Options& o, std::string& error);
extern const char* const usage;

// The machine the options ask for.
MachineConfig machine_config(const Options& o);
// Says on stderr why a program could not be loaded.
void report_cannot_load(const std::string& program, const std::string& reason, uint16_t dos_error);

// The hosts: each returns the process exit status.
int run_headless(const Options& o);
int run_window(const Options& o);

}  // namespace pc
