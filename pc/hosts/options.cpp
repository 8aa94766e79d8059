/*
 * Turns the command line into an Options, and an Options into the machine's configuration.
 * parse_options walks the arguments once, checks numbers through parse_count and parse_seconds,
 * and stops at the first error with a message for the caller to print. Options may come in any
 * order around the single program name, and where two set the same field the later one wins.
 */
#include "options.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace pc {

namespace {

constexpr uint64_t max_frame = 999'999'999;
// A million seconds is 1e15 ns, which fits easily in the 64-bit times made from it.
constexpr double max_seconds = 1e6;

// A whole number in decimal digits only, at most `max`.
bool parse_count(const std::string& v, uint64_t max, uint64_t& out) {
    // Eighteen digits at most stay below 2^64, so stoull cannot throw for overflow; leading zeros
    // count towards the 18.
    if (v.empty() || v.size() > 18 || v.find_first_not_of("0123456789") != std::string::npos) return false;
    out = std::stoull(v);
    return out <= max;
}

// Seconds as digits with an optional fraction ("14", "0.5"): no sign, no exponent, at most `max`.
bool parse_seconds(const std::string& v, double max, double& out) {
    size_t point = v.find('.');
    // Only the first point is taken out, so "1.2.3" becomes "12.3" and is refused for the point
    // left in it. "5." and ".5" pass, while "." alone leaves nothing and fails.
    std::string digits = point == std::string::npos ? v : v.substr(0, point) + v.substr(point + 1);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return false;
    out = std::strtod(v.c_str(), nullptr);
    return out <= max;
}

}  // namespace

const char* const usage =
    "usage: pc [--headless] [--keys FILE] [--out DIR] [--shot FRAME]... [--shot-at SECONDS]...\n"
    "          [--max-seconds S]\n"
    "          [--gus-port 2X0 | --no-gus] [--verbose] PROGRAM\n";

// On false, o keeps whatever the arguments before the error had set.
bool parse_options(int argc, char** argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument as the value and moves i past it, so the loop does not read it
        // again as an option. The value may begin with a dash but may not be empty.
        auto value = [&](std::string& v) {
            if (i + 1 >= argc || !*argv[i + 1]) {
                error = a + " needs a value";
                return false;
            }
            v = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--keys") {
            if (!value(o.keys)) return false;
        } else if (a == "--out") {
            if (!value(o.out)) return false;
        } else if (a == "--shot") {
            if (!value(v)) return false;
            uint64_t f = 0;
            if (!parse_count(v, max_frame, f)) {
                error = "bad --shot '" + v + "' (a frame number, 0 to " + std::to_string(max_frame) + ")";
                return false;
            }
            o.shots.insert(f);
        } else if (a == "--shot-at") {
            if (!value(v)) return false;
            double s = 0;
            if (!parse_seconds(v, max_seconds, s)) {
                error = "bad --shot-at '" + v + "' (seconds, 0 to 1000000)";
                return false;
            }
            // Rounds to the nearest nanosecond, so 0.5 becomes 500000000; a time given twice is
            // stored once.
            o.shot_times.insert(uint64_t(std::llround(s * 1e9)));
        } else if (a == "--max-seconds") {
            if (!value(v)) return false;
            double s = 0;
            if (!parse_seconds(v, max_seconds, s) || s <= 0) {
                error = "bad --max-seconds '" + v + "' (seconds, more than 0 and at most 1000000)";
                return false;
            }
            o.max_seconds = s;
        } else if (a == "--gus-port") {
            if (!value(v)) return false;
            static const char* ports[] = {"210", "220", "230", "240", "250", "260"};
            bool ok = false;
            for (int k = 0; k < 6; ++k)
                if (v == ports[k] || v == std::string(ports[k]) + "h") {
                    // The index gives the port: "220" or "220h" is k = 1, so 0x210 + 0x10 = 0x220.
                    o.gus_port = uint16_t(0x210 + 0x10 * k);
                    ok = true;
                }
            if (!ok) {
                error = "bad --gus-port '" + v + "' (210 to 260)";
                return false;
            }
            // Naming a port also turns the card back on after an earlier --no-gus.
            o.gus = true;
        } else if (a == "--no-gus") {
            o.gus = false;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (!a.empty() && a[0] == '-') {
            // Must come after the known options, since it catches whatever else begins with a
            // dash.
            error = "unknown option " + a;
            return false;
        } else if (o.program.empty()) {
            o.program = a;
        } else {
            error = "more than one PROGRAM";
            return false;
        }
    }
    if (o.program.empty()) {
        error = "no PROGRAM";
        return false;
    }
    return true;
}

// Fields not set here, such as dos_dir, keep the defaults of MachineConfig.
MachineConfig machine_config(const Options& o) {
    MachineConfig config;
    config.gus = o.gus;
    config.gus_port = o.gus_port;
    config.verbose = o.verbose;
    return config;
}

void report_cannot_load(const std::string& program, const std::string& reason, uint16_t dos_error) {
    std::fprintf(stderr, "pc: cannot load %s: %s (DOS error %u)\n", program.c_str(), reason.c_str(), dos_error);
}

}  // namespace pc
