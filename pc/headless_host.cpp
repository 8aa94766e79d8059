// The headless host: virtual time, a key script, and the run's outputs.
#include <sys/stat.h>

#include <cstdio>
#include <fstream>

#include "dos.h"
#include "event_log.h"
#include "key_script.h"
#include "machine.h"
#include "options.h"
#include "png_writer.h"
#include "sound_output.h"
#include "vga.h"

namespace pc {

namespace {

// The two callbacks work as a pair: wants_picture decides for a frame and leaves the answer in
// shot_, and frame_shown reads it, so they must be called in that order for the same frame.
class HeadlessHost : public VirtualTimeHost {
public:
    HeadlessHost(const Options& o) : o_(o), times_(o.shot_times) {}
    // Only the frames of the shots, and the last one, are looked at.
    bool wants_picture(Machine& m, uint64_t index) override {
        shot_ = false;
        // Times that have passed are used up together, so two that fall before the same frame give
        // one picture.
        while (!times_.empty() && *times_.begin() <= m.now()) {
            times_.erase(times_.begin());
            shot_ = true;
        }
        shot_ = shot_ || o_.shots.count(index);
        return shot_ || final_frame;
    }
    void frame_shown(Machine& m, uint64_t index) override {
        // The last frame may be drawn without being a shot; it then gets no numbered file here.
        if (o_.out.empty() || !shot_) return;
        char name[32];
        // Frame 70 gives /shot-000070.png; the leading slash joins the name to the folder.
        std::snprintf(name, sizeof name, "/shot-%06llu.png", (unsigned long long)index);
        if (!write_png(o_.out + name, m.vga().last_picture()))
            std::fprintf(stderr, "pc: cannot write %s%s\n", o_.out.c_str(), name);
    }

    bool final_frame = false;   // the next frame is the run's last picture

private:
    // Held by reference, so the options must outlive the host; the shot times are copied because
    // they are erased as they are met.
    const Options& o_;
    std::set<uint64_t> times_;
    bool shot_ = false;
};

bool write_text(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return bool(out);
}

}  // namespace

// Returns 0 for a full run, 2 when an input, the folder or audio.wav cannot be used, 1 when only
// the final outputs fail, and otherwise the status given at power off.
int run_headless(const Options& o) {
    std::vector<KeyEvent> keys;
    std::string error;
    if (!o.keys.empty() && !load_key_script(o.keys, keys, error)) {
        std::fprintf(stderr, "pc: %s\n", error.c_str());
        return 2;
    }
    if (!o.out.empty()) {
        // The result is not looked at, since the folder may already exist; the stat below decides.
        mkdir(o.out.c_str(), 0777);
        struct stat st;
        if (stat(o.out.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            std::fprintf(stderr, "pc: cannot make the output folder %s\n", o.out.c_str());
            return 2;
        }
    }
    MachineConfig config;
    config.gus = o.gus;
    config.gus_port = o.gus_port;
    config.verbose = o.verbose;
    Machine m(config);
    HeadlessHost host(o);
    m.set_host(&host);
    WavFile wav;
    if (!o.out.empty()) {
        if (!wav.open(o.out + "/audio.wav")) {
            std::fprintf(stderr, "pc: cannot write %s/audio.wav\n", o.out.c_str());
            return 2;
        }
        m.sound().add_sink([&wav](const int16_t* f, size_t n) { wav.append(f, n); });
    }
    schedule_keys(m, keys);
    uint64_t bound = uint64_t(o.max_seconds * 1e9);
    m.scheduler().at(bound, [&m, &o] {
        char why[96];
        std::snprintf(why, sizeof why, "stopped after %g s of machine time (--max-seconds)", o.max_seconds);
        m.power_off(why, 3);
    });

    int status = 0;
    try {
        uint16_t code = 0;
        if (!m.dos().run_program(o.program, code)) {
            std::fprintf(stderr, "pc: cannot load %s (DOS error %u)\n", o.program.c_str(), code);
            status = 2;
        } else {
            // The monitor goes on showing the screen the program left: take one more picture of it.
            host.final_frame = true;
            // Steps 1 ms of machine time until the frame count moves. The time bound can also fall
            // in here, so power off ends the wait too.
            uint64_t shown = m.vga().frames();
            while (m.vga().frames() == shown && !m.powered_off()) m.run_until(m.now() + 1'000'000);
        }
    } catch (const PowerOff& off) {
        std::fprintf(stderr, "pc: %s\n", off.reason.c_str());
        status = off.status;
    }
    // Sound and log are brought to their end first, because the WAV file is closed and the log
    // text read below.
    m.sound().flush_until(m.now());
    m.sound().finish();
    m.log().finish();
    if (!o.out.empty()) {
        bool ok = write_text(o.out + "/events.log", m.log().text()) &&
                  write_text(o.out + "/console.txt", m.dos().console()) && wav.close() &&
                  write_png(o.out + "/last.png", host.final_frame ? m.vga().last_picture() : m.vga().picture_now());
        if (!ok) {
            std::fprintf(stderr, "pc: cannot write the outputs in %s\n", o.out.c_str());
            // An earlier status is kept: a run stopped by the time bound still returns 3.
            if (status == 0) status = 1;
        }
    }
    return status;
}

}  // namespace pc
