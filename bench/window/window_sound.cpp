// The window host's sound as a device takes it: the show with the autopilot
// tour in a window, sound through SDL's disk driver (which takes the sound at
// the pace of the wall clock), beside the same tour headless. It watches the
// disk file grow, so it knows when the device took each sound frame, and finds
// by correlation which frame of the headless recording each stretch is.
// Reports the latency (machine time of a sound to the device playing it) over
// the run and every gap (silence where the recording has sound). In a window
// the machine's clock goes on while the launcher loads the module, so the
// music can start later in machine time than in the recording (by a slice,
// 20 ms, in some runs): the device's first sound tells when it started, to
// within a millisecond (the host queues its target's silence first, then the
// machine's sound from power-on), and each stretch's machine time is the
// recording's moved by that much.
// Usage: window_sound SHOW_FOLDER [SECONDS]   (needs a display; the script
// window_sound.sh gives it a virtual one)
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int rate = 44100;

std::vector<float> mono_of(const std::vector<int16_t>& stereo) {
    std::vector<float> m(stereo.size() / 2);
    for (size_t i = 0; i < m.size(); ++i) m[i] = (float(stereo[2 * i]) + float(stereo[2 * i + 1])) / 65536.0f;
    return m;
}

std::vector<int16_t> read_samples(const std::string& path, size_t skip_bytes) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < skip_bytes) return {};
    std::vector<int16_t> s((bytes.size() - skip_bytes) / 2);
    std::copy_n(bytes.data() + skip_bytes, s.size() * 2, reinterpret_cast<char*>(s.data()));
    return s;
}

// A signal with the running sum of its squares, for the energy of any stretch at once.
struct Signal {
    std::vector<float> s;
    std::vector<double> squares{0};
    explicit Signal(std::vector<float> v) : s(std::move(v)) {
        for (float x : s) squares.push_back(squares.back() + double(x) * x);
    }
    size_t size() const { return s.size(); }
    double energy(size_t from, size_t n) const {
        size_t a = std::min(from, s.size()), b = std::min(from + n, s.size());
        return squares[b] - squares[a];
    }
};

// The offset d (frames) at which ref[p + d ...] best matches got[p ...], within [lo, hi]; its correlation.
std::pair<long, double> best_offset(const Signal& got, size_t p, size_t n, const Signal& ref, long lo, long hi,
                                    long step) {
    long best = lo;
    double best_c = -2;
    double eg = got.energy(p, n);
    for (long d = lo; d <= hi; d += step) {
        if (long(p) + d < 0 || p + d + n > ref.size()) continue;
        double c = 0;
        for (size_t i = 0; i < n; i += size_t(step)) c += double(got.s[p + i]) * ref.s[p + d + i];
        double er = ref.energy(size_t(long(p) + d), n);
        double norm = eg > 0 && er > 0 ? c * step / std::sqrt(eg * er) : 0;
        if (norm > best_c) {
            best_c = norm;
            best = d;
        }
    }
    return {best, best_c};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: window_sound SHOW_FOLDER [SECONDS]\n");
        return 2;
    }
    std::string show = argv[1];
    double seconds = argc > 2 ? std::atof(argv[2]) : 60;
    char tmpl[] = "/tmp/window_soundXXXXXX";
    std::string dir = mkdtemp(tmpl);
    std::string disk = dir + "/disk.raw";
    if (std::system(("cd " + show + " && ./pc --headless --keys autopilot.keys --out " + dir +
                     "/ref launcher >/dev/null 2>&1")
                        .c_str()) != 0) {
        std::fprintf(stderr, "window_sound: the headless run failed\n");
        return 1;
    }

    auto t0 = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(show.c_str()) != 0) _exit(99);
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", disk.c_str(), 1);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        execl("./pc", "./pc", "--keys", "autopilot.keys", "launcher", nullptr);
        _exit(98);
    }
    // When the device took each 4 KB of sound: the file's growth against the wall clock.
    std::vector<std::pair<double, long>> growth;
    long last = -1;
    for (;;) {
        double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (t > seconds) break;
        struct stat st;
        if (stat(disk.c_str(), &st) == 0 && st.st_size != last) {
            last = st.st_size;
            growth.emplace_back(t, last);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);

    Signal got(mono_of(read_samples(disk, 0)));
    Signal ref(mono_of(read_samples(dir + "/ref/audio.wav", 44)));
    std::system(("rm -rf " + dir).c_str());
    if (growth.size() < 2 || got.size() < size_t(rate)) {
        std::fprintf(stderr, "window_sound: the disk driver wrote no sound\n");
        return 1;
    }
    // The file grows when the driver's buffered writes reach it, some device blocks at a time: the
    // last block of a write was taken from the queue when the file grew, the frames before it one block
    // earlier each, and a block plays out frame by frame from when it was taken.
    constexpr long device_block = 1024;   // frames: the window host's device buffer
    auto taken_at = [&](size_t frame) {
        long byte = long(frame) * 4;
        auto it = std::lower_bound(growth.begin(), growth.end(), byte,
                                   [](const std::pair<double, long>& g, long b) { return g.second <= b; });
        if (it == growth.end()) --it;
        return it->first - double(it->second / 4 - device_block - long(frame)) / rate;
    };
    // The device started with the first write; the machine's clock starts with it (a few ms earlier at most).
    double start = taken_at(0);

    // The window's machine time against the recording's: the first sound's frame in each, the device's
    // less the silence queued ahead of the machine's sound.
    constexpr long host_prefill = long(0.08 * rate);   // frames: the window host's latency target
    auto first_sound = [](const Signal& sig) {
        size_t i = 0;
        while (i < sig.size() && sig.s[i] == 0) ++i;
        return long(i);
    };
    long music_start = first_sound(ref);
    if (size_t(music_start) == ref.size() || size_t(first_sound(got)) == got.size()) {
        std::fprintf(stderr, "window_sound: no sound in the recording or from the device\n");
        return 1;
    }
    double start_later = double(first_sound(got) - host_prefill - music_start) / rate;

    // A stretch of 0.1 s every 0.5 s: short enough that the playback ratio's small changes do not smear it.
    const size_t block = rate / 10, every = rate / 2;
    std::vector<double> latencies;
    int gaps = 0, measured = 0, unmatched = 0;
    for (size_t p = size_t(rate); p + every < got.size(); p += every) {
        if (ref.energy(p, block) / block < 1e-5 && got.energy(p, block) / block < 1e-5) continue;   // quiet in both
        // The device's frame p is the machine's frame p + d: d is minus the queue's length in frames.
        auto [coarse, c0] = best_offset(got, p, block, ref, -long(rate) / 2, 0, 8);
        auto [d, c] = best_offset(got, p, block, ref, coarse - 16, coarse + 16, 1);
        ++measured;
        // Silence in the device's sound where the recording has sound: a gap.
        for (size_t q = p; q + rate / 200 <= p + every; q += rate / 200) {
            size_t r = size_t(long(q) + d);
            if (ref.energy(r, rate / 200) / (rate / 200) > 1e-4 && got.energy(q, rate / 200) == 0) {
                ++gaps;
                std::printf("gap at %.2f s of the device's sound\n", double(q) / rate);
                break;
            }
        }
        if (c < 0.9) {   // the show's sound differs there (a fade at another moment, say): not measured
            ++unmatched;
            continue;
        }
        double machine_time = double(long(p) + d) / rate + start_later;
        latencies.push_back((taken_at(p) - start) - machine_time);
        if (std::getenv("WINDOW_SOUND_EACH"))
            std::printf("%.1f s: frame %+ld, taken at %.3f s, latency %.1f ms\n", double(p) / rate, d,
                        taken_at(p) - start, latencies.back() * 1000);
    }
    if (latencies.empty()) {
        std::fprintf(stderr, "window_sound: no stretch of sound matched the recording\n");
        return 1;
    }
    std::vector<double> sorted = latencies;
    std::sort(sorted.begin(), sorted.end());
    auto ms = [](double s) { return s * 1000; };
    std::printf("window host's sound over %.0f s through SDL's disk driver: %d stretches of 0.1 s with sound, %d gaps, "
                "%d not matched\n",
                double(got.size()) / rate, measured, gaps, unmatched);
    std::printf("the music started %+.1f ms in machine time against the recording's start at %.3f s\n",
                ms(start_later), double(music_start) / rate);
    // Percentiles, as a repeating bar of the music can match a stretch at a wrong place now and then.
    std::printf("latency (a sound's machine time to the device playing it): median %.0f ms, 5%% to 95%%: %.0f to %.0f ms\n",
                ms(sorted[sorted.size() / 2]), ms(sorted[sorted.size() / 20]), ms(sorted[sorted.size() * 19 / 20]));
    std::printf("over the run:");
    for (size_t i = 0; i < latencies.size(); i += std::max<size_t>(1, latencies.size() / 12))
        std::printf(" %.0f", ms(latencies[i]));
    std::printf(" ms\n");
    return gaps == 0 ? 0 : 1;
}
