#include "sound_output.h"

#include <soxr.h>

#include <bit>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>

namespace pc {

SoundOutput::SoundOutput() = default;

SoundOutput::~SoundOutput() {
    if (resampler_) soxr_delete(resampler_);
}

// Passes what the resampler still holds to the sinks (before a change of rate).
void SoundOutput::drain() {
    if (!resampler_) return;
    for (;;) {
        out_.resize(4096 * 2);
        size_t done = 0;
        if (soxr_process(resampler_, nullptr, 0, nullptr, out_.data(), 4096, &done) || done == 0) break;
        emit(out_.data(), done);
    }
    soxr_delete(resampler_);
    resampler_ = nullptr;
}

void SoundOutput::push(uint32_t source_rate, const float* frames, size_t count) {
    if (count == 0 || source_rate == 0) return;
    if (source_rate != source_rate_) {
        drain();
        soxr_error_t error = nullptr;
        soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
        soxr_quality_spec_t quality = soxr_quality_spec(SOXR_MQ, 0);   // 16-bit quality, about 5 ms of delay
        resampler_ = soxr_create(source_rate, rate, 2, &error, &io, &quality, nullptr);
        if (error) resampler_ = nullptr;
        source_rate_ = source_rate;
    }
    if (!resampler_) return;
    size_t room = size_t(double(count) * rate / source_rate) + 64;
    out_.resize(room * 2);
    while (count > 0) {
        size_t used = 0, done = 0;
        if (soxr_process(resampler_, frames, count, &used, out_.data(), room, &done)) return;
        emit(out_.data(), done);
        frames += used * 2;
        count -= used;
        if (used == 0 && done == 0) break;
    }
}

void SoundOutput::silence_until(uint64_t t) {
    uint64_t target = uint64_t((unsigned __int128)t * rate / 1'000'000'000ull);
    if (target <= frames_out_) return;
    size_t n = size_t(target - frames_out_);
    pcm_.assign(n * 2, 0);
    frames_out_ += n;
    for (auto& sink : sinks_) sink(pcm_.data(), n);
}

void SoundOutput::emit(const float* frames, size_t count) {
    if (count == 0) return;
    pcm_.resize(count * 2);
    for (size_t i = 0; i < count * 2; ++i) {
        float v = std::clamp(frames[i] * 32767.0f, -32768.0f, 32767.0f);
        pcm_[i] = int16_t(v + (v >= 0 ? 0.5f : -0.5f));   // to the nearest, halves away from zero
    }
    frames_out_ += count;
    for (auto& sink : sinks_) sink(pcm_.data(), count);
}

namespace {
void wav_header(FILE* f, uint32_t data_bytes) {
    auto u32 = [&](uint32_t v) { uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; std::fwrite(b, 1, 4, f); };
    auto u16 = [&](uint16_t v) { uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)}; std::fwrite(b, 1, 2, f); };
    std::fwrite("RIFF", 1, 4, f);
    u32(36 + data_bytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    u32(16);
    u16(1);                      // PCM
    u16(2);                      // stereo
    u32(SoundOutput::rate);
    u32(SoundOutput::rate * 4);  // bytes a second
    u16(4);                      // bytes a frame
    u16(16);                     // bits a sample
    std::fwrite("data", 1, 4, f);
    u32(data_bytes);
}
}  // namespace

bool WavFile::open(const std::string& path) {
    close();
    f_ = std::fopen(path.c_str(), "wb");
    if (!f_) return false;
    bytes_ = 0;
    ok_ = true;
    error_ = 0;
    wav_header(f_, 0);
    return true;
}

void WavFile::append(const int16_t* frames, size_t count) {
    if (!f_) return;
    static_assert(std::endian::native == std::endian::little, "WAV data are little-endian");
    check(std::fwrite(frames, 4, count, f_) == count);
    bytes_ += count * 4;
}

bool WavFile::close() {
    if (!f_) return ok_;
    uint32_t bytes = uint32_t(std::min<uint64_t>(bytes_, 0xFFFFFFFFu - 36));
    check(std::fseek(f_, 0, SEEK_SET) == 0);
    wav_header(f_, bytes);
    check(std::fclose(f_) == 0);
    f_ = nullptr;
    return ok_;
}

void WavFile::check(bool written) {
    if (!written && ok_) error_ = errno;
    ok_ = written && ok_;
}

}  // namespace pc
