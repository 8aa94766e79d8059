// pc: runs a program image of the current directory on the virtual PC.
#include <cstdio>

#include "options.h"

int main(int argc, char** argv) {
    pc::Options o;
    std::string error;
    if (!pc::parse_options(argc, argv, o, error)) {
        std::fprintf(stderr, "pc: %s\n%s", error.c_str(), pc::usage);
        return 2;
    }
    return o.headless ? pc::run_headless(o) : pc::run_window(o);
}
