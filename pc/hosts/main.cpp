// pc: runs a program image of the current directory on the virtual PC.
#include <cstdio>

#include "dos.h"
#include "machine.h"
#include "options.h"

int main(int argc, char** argv) {
    pc::Options o;
    std::string error;
    if (!pc::parse_options(argc, argv, o, error)) {
        std::fprintf(stderr, "pc: %s\n%s", error.c_str(), pc::usage);
        return 2;
    }
    // A program that cannot be loaded stops the run before anything (a window, the outputs) is made.
    uint16_t code = 0;
    if (!pc::Dos::image_loads(pc::machine_config(o).dos_dir, o.program, code, error)) {
        pc::report_cannot_load(o.program, error, code);
        return 2;
    }
    return o.headless ? pc::run_headless(o) : pc::run_window(o);
}
