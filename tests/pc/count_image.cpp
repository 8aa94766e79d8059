// A program that counts its runs in its own data: every run starts from the image's initial data.
#include "pc.h"

namespace {
int runs = 0;
}

PC_PROGRAM_ENTRY {
    ++runs;
    pc::dos::print(runs == 1 ? "fresh$" : "stale$");
}
