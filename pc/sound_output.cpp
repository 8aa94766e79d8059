#include "sound_output.h"

#include <samplerate.h>

#include <cmath>
#include <cstdio>

namespace pc {

SoundOutput::SoundOutput() {
    int error = 0;
    src_ = src_new(SRC_SINC_FASTEST, 2, &error);
}

SoundOutput::~SoundOutput() {
    if (src_) src_delete(src_);
}

void SoundOutput::push(uint32_t source_rate, const float* frames, size_t count) {
    if (!src_ || count == 0 || source_rate == 0) return;
    double ratio = double(rate) / source_rate;
    out_.resize(size_t(count * ratio + 64) * 2);
    SRC_DATA d{};
    d.data_in = frames;
    d.input_frames = long(count);
    d.src_ratio = ratio;
    while (d.input_frames > 0) {
        d.data_out = out_.data();
        d.output_frames = long(out_.size() / 2);
        if (src_process(src_, &d) != 0) return;
        emit(out_.data(), size_t(d.output_frames_gen));
        d.data_in += d.input_frames_used * 2;
        d.input_frames -= d.input_frames_used;
        if (d.input_frames_used == 0 && d.output_frames_gen == 0) break;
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
        float v = frames[i] * 32767.0f;
        v = v > 32767.0f ? 32767.0f : (v < -32768.0f ? -32768.0f : v);
        pcm_[i] = int16_t(std::lrint(v));
    }
    frames_out_ += count;
    for (auto& sink : sinks_) sink(pcm_.data(), count);
}

bool WavRecorder::write(const std::string& path) const {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    auto u32 = [&](uint32_t v) { uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; std::fwrite(b, 1, 4, f); };
    auto u16 = [&](uint16_t v) { uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)}; std::fwrite(b, 1, 2, f); };
    uint32_t bytes = uint32_t(data_.size() * 2);
    std::fwrite("RIFF", 1, 4, f); u32(36 + bytes);
    std::fwrite("WAVEfmt ", 1, 8, f); u32(16); u16(1); u16(2); u32(SoundOutput::rate);
    u32(SoundOutput::rate * 4); u16(4); u16(16);
    std::fwrite("data", 1, 4, f); u32(bytes);
    for (int16_t s : data_) u16(uint16_t(s));
    return std::fclose(f) == 0;
}

}  // namespace pc
