// The headless host: virtual time, a key script, and the run's outputs.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <utility>
#include <vector>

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

// Exit statuses.
constexpr int bad_arguments = 2;
constexpr int time_bound_reached = 3;
constexpr int output_failed = 5;

std::string cannot_write(const std::string& path, int error) {
    return "cannot write " + path + ": " + (error ? std::strerror(error) : "the write failed");
}

// The files of a run in the output folder. Each is written under a temporary name and put in place
// of the one before only when every output of the run is written, so that a run that fails leaves
// an earlier recording in the folder as it was.
class Outputs {
public:
    explicit Outputs(std::string folder) : folder_(std::move(folder)) {}
    ~Outputs() { discard(); }
    bool make_folder(std::string& error) {
        if (mkdir(folder_.c_str(), 0777) == 0) {
            made_folder_ = true;
            return true;
        }
        int why = errno;
        struct stat st;
        if (why == EEXIST && stat(folder_.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
        error = "cannot make the output folder " + folder_ + ": " + std::strerror(why == EEXIST ? ENOTDIR : why);
        return false;
    }
    // The path that output `name` is written to for now.
    std::string add(const std::string& name) {
        names_.push_back(name);
        return temporary(name);
    }
    // What a message names.
    std::string final_path(const std::string& name) const { return folder_ + "/" + name; }
    // Every output takes its place.
    bool commit(std::string& error) {
        for (const std::string& name : names_)
            if (std::rename(temporary(name).c_str(), final_path(name).c_str()) != 0) {
                error = cannot_write(final_path(name), errno);
                return false;
            }
        names_.clear();
        made_folder_ = false;   // it is the recording's now
        return true;
    }
    void discard() {
        for (const std::string& name : names_) unlink(temporary(name).c_str());
        names_.clear();
        if (made_folder_) rmdir(folder_.c_str());   // only if the run left nothing in it
        made_folder_ = false;
    }

private:
    std::string temporary(const std::string& name) const { return folder_ + "/." + name + ".part"; }

    std::string folder_;
    std::vector<std::string> names_;
    bool made_folder_ = false;
};

// Writes a whole file; false with errno of the first failure.
bool write_text(const std::string& path, const std::string& text) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    int error = written ? 0 : errno;
    if (std::fclose(f) != 0 && written) {
        written = false;
        error = errno;
    }
    errno = error;
    return written;
}

bool write_picture(const std::string& path, const Image& image) {
    errno = 0;
    return write_png(path, image);
}

class HeadlessHost : public VirtualTimeHost {
public:
    HeadlessHost(const Options& o, Outputs* outputs) : outputs_(outputs), frames_(o.shots), times_(o.shot_times) {}
    // Only the frames of the shots, and the last one, are looked at.
    bool wants_picture(Machine& m, uint64_t index) override {
        shot_ = false;
        while (!times_.empty() && *times_.begin() <= m.now()) {
            times_.erase(times_.begin());
            shot_ = true;
        }
        shot_ = frames_.erase(index) || shot_;
        return shot_ || final_frame;
    }
    void frame_shown(Machine& m, uint64_t index) override {
        if (!outputs_ || !shot_) return;
        char name[32];
        std::snprintf(name, sizeof name, "shot-%06llu.png", (unsigned long long)index);
        if (!write_picture(outputs_->add(name), m.vga().last_picture()))
            fail(m, cannot_write(outputs_->final_path(name), errno));
    }
    // An output could not be written: the run stops.
    void fail(Machine& m, const std::string& message) {
        if (failure_.empty()) failure_ = message;
        m.power_off(message, output_failed);
    }
    const std::string& failure() const { return failure_; }
    // Names on stderr every shot that the run ended before.
    void report_unreached(Machine& m) const {
        for (uint64_t f : frames_)
            std::fprintf(stderr, "pc: no shot of frame %llu: the run ended after %llu frames\n", (unsigned long long)f,
                         (unsigned long long)m.vga().frames());
        for (uint64_t t : times_)
            std::fprintf(stderr, "pc: no shot at %g s: the run ended at %g s\n", t / 1e9, m.now() / 1e9);
    }

    bool final_frame = false;   // the next frame is the run's last picture

private:
    Outputs* outputs_;
    std::set<uint64_t> frames_, times_;   // the shots still to take
    bool shot_ = false;
    std::string failure_;
};

// The outputs written at the end of the run; false with a message at the first that fails.
bool write_final_outputs(Machine& m, const HeadlessHost& host, WavFile& wav, Outputs& outputs, std::string& error) {
    if (!wav.close()) {
        error = cannot_write(outputs.final_path("audio.wav"), wav.error());
        return false;
    }
    const std::pair<const char*, std::string> texts[] = {{"events.log", m.log().text()},
                                                         {"console.txt", m.dos().console()}};
    for (const auto& [name, text] : texts)
        if (!write_text(outputs.add(name), text)) {
            error = cannot_write(outputs.final_path(name), errno);
            return false;
        }
    const Image& last = host.final_frame ? m.vga().last_picture() : m.vga().picture_now();
    if (!write_picture(outputs.add("last.png"), last)) {
        error = cannot_write(outputs.final_path("last.png"), errno);
        return false;
    }
    return true;
}

}  // namespace

int run_headless(const Options& o) {
    std::vector<KeyEvent> keys;
    std::string error;
    if (!o.keys.empty() && !load_key_script(o.keys, keys, error)) {
        std::fprintf(stderr, "pc: %s\n", error.c_str());
        return bad_arguments;
    }
    Machine m(machine_config(o));
    std::unique_ptr<Outputs> outputs;
    if (!o.out.empty()) {
        outputs = std::make_unique<Outputs>(o.out);
        if (!outputs->make_folder(error)) {
            std::fprintf(stderr, "pc: %s\n", error.c_str());
            return output_failed;
        }
    }
    HeadlessHost host(o, outputs.get());
    m.set_host(&host);
    WavFile wav;
    if (outputs) {
        std::string audio = outputs->final_path("audio.wav");
        if (!wav.open(outputs->add("audio.wav"))) {
            std::fprintf(stderr, "pc: %s\n", cannot_write(audio, errno).c_str());
            return output_failed;
        }
        m.sound().add_sink([&wav, &m, &host, audio](const int16_t* f, size_t n) {
            wav.append(f, n);
            if (!wav.ok()) host.fail(m, cannot_write(audio, wav.error()));
        });
    }
    schedule_keys(m, keys);
    uint64_t bound = uint64_t(o.max_seconds * 1e9);
    m.scheduler().at(bound, [&m, &o] {
        char why[96];
        std::snprintf(why, sizeof why, "stopped after %g s of machine time (--max-seconds)", o.max_seconds);
        m.power_off(why, time_bound_reached);
    });

    int status = 0;
    bool ran = false;
    try {
        uint16_t code = 0;
        if (!m.dos().run_program(o.program, code)) {
            report_cannot_load(o.program, m.dos().load_error(), code);
            status = bad_arguments;
        } else {
            ran = true;
            // The monitor goes on showing the screen the program left: take one more picture of it.
            host.final_frame = true;
            uint64_t shown = m.vga().frames();
            while (m.vga().frames() == shown && !m.powered_off()) m.run_until(m.now() + 1'000'000);
        }
    } catch (const PowerOff& off) {
        std::fprintf(stderr, "pc: %s\n", off.reason.c_str());
        status = off.status;
        ran = true;
    }
    m.sound().flush_until(m.now());
    m.sound().finish();
    m.log().finish();
    if (!host.failure().empty() && status != output_failed) {
        // It failed where nothing was left to stop: on the last frame or the sound's tail.
        std::fprintf(stderr, "pc: %s\n", host.failure().c_str());
        status = output_failed;
    }
    if (ran) host.report_unreached(m);
    if (outputs && (status == 0 || status == time_bound_reached)) {
        if (!write_final_outputs(m, host, wav, *outputs, error) || !outputs->commit(error)) {
            std::fprintf(stderr, "pc: %s\n", error.c_str());
            status = output_failed;
        }
    }
    return status;
}

}  // namespace pc
