#include <cstdio>

#include "options.h"

namespace pc {

int run_window(const Options&) {
    std::fprintf(stderr, "pc: this build has only the headless host; use --headless\n");
    return 2;
}

}  // namespace pc
