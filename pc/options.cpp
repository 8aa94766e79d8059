/*
 * Turns the command line into an Options and holds the usage text that main prints after an error.
 * One left-to-right pass fills the fields as it goes, so a later option overrides an earlier one
 * and a failed parse leaves the fields set so far. Options may stand before or after PROGRAM.
 */
#include "options.h"

#include <cmath>
#include <cstdlib>

namespace pc {

const char* const usage =
    "usage: pc [--headless] [--keys FILE] [--out DIR] [--shot FRAME]... [--shot-at SECONDS]...\n"
    "          [--max-seconds S]\n"
    "          [--gus-port 2X0 | --no-gus] [--verbose] PROGRAM\n";

bool parse_options(int argc, char** argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& v) {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return false;
            }
            // Advancing i here keeps the loop from reading the value as an argument of its own; a
            // value may itself start with a dash.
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
            char* end = nullptr;
            unsigned long long f = std::strtoull(v.c_str(), &end, 10);
            // An empty string also leaves *end at zero, so it needs its own test; strtoull would
            // accept a minus sign and wrap the number.
            if (v.empty() || *end || v[0] == '-') {
                error = "bad frame number '" + v + "'";
                return false;
            }
            o.shots.insert(f);
        } else if (a == "--shot-at") {
            if (!value(v)) return false;
            char* end = nullptr;
            double s = std::strtod(v.c_str(), &end);
            if (v.empty() || *end || !std::isfinite(s) || s < 0 || s > 1e6) {
                error = "bad --shot-at '" + v + "'";
                return false;
            }
            // Seconds become the schedule's nanoseconds: 1.5 gives 1500000000. The 1e6 limit keeps
            // the product at 1e15, well within 64 bits.
            o.shot_times.insert(uint64_t(std::llround(s * 1e9)));
        } else if (a == "--max-seconds") {
            if (!value(v)) return false;
            char* end = nullptr;
            double s = std::strtod(v.c_str(), &end);
            if (v.empty() || *end || !std::isfinite(s) || s <= 0 || s > 1e6) {
                error = "bad --max-seconds '" + v + "'";
                return false;
            }
            o.max_seconds = s;
        } else if (a == "--gus-port") {
            if (!value(v)) return false;
            static const char* ports[] = {"210", "220", "230", "240", "250", "260"};
            bool ok = false;
            for (int k = 0; k < 6; ++k)
                if (v == ports[k] || v == std::string(ports[k]) + "h") {
                    // The digits are hexadecimal: "240" is k = 3, so 0x210 + 0x30 = 0x240.
                    o.gus_port = uint16_t(0x210 + 0x10 * k);
                    ok = true;
                }
            if (!ok) {
                error = "bad --gus-port '" + v + "' (210 to 260)";
                return false;
            }
            // Naming a port also brings the card back after an earlier --no-gus.
            o.gus = true;
        } else if (a == "--no-gus") {
            o.gus = false;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (!a.empty() && a[0] == '-') {
            error = "unknown option " + a;
            return false;
        } else if (o.program.empty()) {
            o.program = a;
        } else {
            error = "more than one PROGRAM";
            return false;
        }
    }
    // An empty PROGRAM argument ends up here too.
    if (o.program.empty()) {
        error = "no PROGRAM";
        return false;
    }
    return true;
}

}  // namespace pc
