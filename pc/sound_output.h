// The machine's sound output: stereo frames from the sound card at the card's
// own rate, resampled with the SoX resampler (libsoxr) to 44100 Hz 16-bit stereo for the
// sinks (the WAV file, the sound device). Without a source it is silence,
// kept in step with the clock.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct soxr;

namespace pc {

class SoundOutput {
public:
    static constexpr uint32_t rate = 44100;
    using Sink = std::function<void(const int16_t* frames, size_t count)>;

    SoundOutput();
    ~SoundOutput();
    SoundOutput(const SoundOutput&) = delete;
    SoundOutput& operator=(const SoundOutput&) = delete;

    void add_sink(Sink sink) { sinks_.push_back(std::move(sink)); }
    // From now on the resampler and the sinks run on a thread of their own,
    // given the same work in the same order, so that the output is the same
    // bit for bit; the sinks have all of it once finish() has returned.
    // (Sinks are added before.)
    void run_on_thread();
    // The source renders up to a machine time when asked to (the end of a run).
    void set_source(std::function<void(uint64_t)> flush) {
        flush_ = std::move(flush);
        has_source_ = bool(flush_);
    }
    bool has_source() const { return has_source_; }
    // Everything up to machine time t is out.
    void flush_until(uint64_t t);
    // Interleaved left/right frames, nominally in [-1, 1], at source_rate.
    void push(uint32_t source_rate, const float* frames, size_t count);
    // `count` frames of silence at source_rate: what the resampler holds goes
    // out, then silence at the output rate with nothing to resample.
    void push_silence(uint32_t source_rate, size_t count);
    // Silence up to machine time t (without a source).
    void silence_until(uint64_t t);
    // The end of the output: what the resampler still holds goes out.
    void finish();
    uint64_t frames_out() const { return frames_out_.load(std::memory_order_relaxed); }
    // Source frames that went through the resampler.
    uint64_t frames_resampled() const { return frames_resampled_.load(std::memory_order_relaxed); }

private:
    struct Worker;

    // The work itself, on the caller's thread or the worker's.
    void resample(uint32_t source_rate, const float* frames, size_t count);
    void resample_silence(uint32_t source_rate, size_t count);
    void silence_to(uint64_t t);
    void drain();
    void catch_up();
    void emit(const float* left, const float* right, size_t count);
    void emit_silence(size_t count);

    std::vector<Sink> sinks_;
    bool has_source_ = false;
    std::function<void(uint64_t)> flush_;
    std::unique_ptr<Worker> worker_;

    soxr* resampler_ = nullptr;
    uint32_t source_rate_ = 0;
    // Source frames since the source rate was set, and the output frames sent for them.
    uint64_t rate_in_ = 0, rate_out_ = 0;
    std::vector<float> in_, out_;   // each side apart
    std::vector<int16_t> pcm_;
    std::atomic<uint64_t> frames_out_{0}, frames_resampled_{0};
};

// Writes the output to a 16-bit stereo WAV file as it comes.
class WavFile {
public:
    WavFile() = default;
    WavFile(const WavFile&) = delete;
    WavFile& operator=(const WavFile&) = delete;
    ~WavFile() { close(); }
    bool open(const std::string& path);
    void append(const int16_t* frames, size_t count);
    // Completes the header; false when anything could not be written.
    bool close();
    // Whether every write so far went through; else error() is the errno of the first that failed.
    bool ok() const { return ok_; }
    int error() const { return error_; }

private:
    void check(bool written);

    static constexpr size_t buffer_bytes = 1 << 20;   // a few large writes instead of many small ones
    std::unique_ptr<char[]> buffer_;
    FILE* f_ = nullptr;
    uint64_t bytes_ = 0;
    bool ok_ = true;
    int error_ = 0;
};

}  // namespace pc
