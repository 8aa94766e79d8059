// modrender against Debian's xmp, rendering the same length of a four-channel
// module to a WAV file; one line: both times and their ratio (goal: at most 0.5).
//   bench_render_vs_xmp [SECONDS [MODULE]]
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench_module.h"

namespace {

// Wall-clock time of one shell command, process start and file writing included. A non-zero status
// ends the benchmark, so a failed run never enters the ratio.
double run_seconds(const std::string& command) {
    auto t0 = std::chrono::steady_clock::now();
    int status = std::system(command.c_str());
    auto t1 = std::chrono::steady_clock::now();
    if (status != 0) {
        std::fprintf(stderr, "failed: %s\n", command.c_str());
        std::exit(1);
    }
    return std::chrono::duration<double>(t1 - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
    int seconds = argc > 1 ? std::atoi(argv[1]) : 300;
    std::string folder = (std::filesystem::temp_directory_path() / "player-bench-XXXXXX").string();
    // mkdtemp replaces the X's inside the string itself, so paths may be built from `folder` only
    // after this call.
    if (!mkdtemp(folder.data())) return 1;
    std::string module = argc > 2 ? argv[2] : folder + "/bench.mod";
    if (argc <= 2) {
        std::vector<uint8_t> bytes = bench_module(4).bytes();
        std::ofstream(module, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    std::string s = std::to_string(seconds);
    // The quotes keep a module path with spaces as one argument.
    double ours = run_seconds(std::string(MODRENDER) + " --seconds " + s + " '" + module + "' " + folder + "/ours.wav");
    // xmp's messages are discarded, so a failure shows only in its exit status.
    double xmp = run_seconds("xmp --norc --nocmd -q -l -t " + s + " -o " + folder + "/xmp.wav '" + module + "' > /dev/null 2>&1");
    // A ratio of 0.50 means modrender needed half of xmp's time.
    std::printf("render %s s of a 4-channel module: modrender %.3f s, xmp %.3f s, ratio %.2f (goal <= 0.50)\n",
                s.c_str(), ours, xmp, ours / xmp);
    std::filesystem::remove_all(folder);
    return 0;
}
