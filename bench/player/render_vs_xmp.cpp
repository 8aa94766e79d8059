// modrender against Debian's xmp, rendering the same length of a four-channel
// module to a WAV file, side by side: the two run in turn, a pair at a time,
// and the line gives the medians over the pairs of each one's time (wall and
// CPU) and of the ratio within a pair (goal: at most 1.0).
//   bench_render_vs_xmp [SECONDS [PAIRS [MODULE]]]
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_module.h"

namespace {

struct Times {
    double wall, cpu;
};

// Runs a command with its output to /dev/null: its wall time and its CPU time (user and system).
Times run(const std::vector<std::string>& argv) {
    auto t0 = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "failed: %s\n", argv[0].c_str());
        std::exit(1);
    }
    auto t1 = std::chrono::steady_clock::now();
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
    return {std::chrono::duration<double>(t1 - t0).count(), seconds(usage.ru_utime) + seconds(usage.ru_stime)};
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    int seconds = argc > 1 ? std::atoi(argv[1]) : 300;
    int pairs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 9;
    std::string folder = (std::filesystem::temp_directory_path() / "player-bench-XXXXXX").string();
    if (!mkdtemp(folder.data())) return 1;
    std::string module = argc > 3 ? argv[3] : folder + "/bench.mod";
    if (argc <= 3) {
        std::vector<uint8_t> bytes = bench_module(4).bytes();
        std::ofstream(module, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    std::string s = std::to_string(seconds);
    const std::vector<std::string> ours = {MODRENDER, "--seconds", s, module, folder + "/ours.wav"};
    const std::vector<std::string> xmp = {"xmp", "--norc", "--nocmd", "-q", "-l", "-t", s, "-o", folder + "/xmp.wav", module};
    std::vector<double> ours_wall, ours_cpu, xmp_wall, xmp_cpu, ratio_wall, ratio_cpu;
    for (int i = 0; i < pairs; ++i) {
        // Alternate which runs first, so that neither always finds the caches warm.
        Times a, b;
        if (i % 2 == 0) {
            a = run(ours);
            b = run(xmp);
        } else {
            b = run(xmp);
            a = run(ours);
        }
        ours_wall.push_back(a.wall);
        ours_cpu.push_back(a.cpu);
        xmp_wall.push_back(b.wall);
        xmp_cpu.push_back(b.cpu);
        ratio_wall.push_back(a.wall / b.wall);
        ratio_cpu.push_back(a.cpu / b.cpu);
    }
    std::printf("render %s s of a 4-channel module, median of %d pairs: modrender %.3f s (CPU %.3f s), "
                "xmp %.3f s (CPU %.3f s), ratio %.2f (CPU %.2f) (goal <= 1.00)\n",
                s.c_str(), pairs, median(ours_wall), median(ours_cpu), median(xmp_wall), median(xmp_cpu),
                median(ratio_wall), median(ratio_cpu));
    std::filesystem::remove_all(folder);
    return 0;
}
