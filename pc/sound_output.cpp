#include "sound_output.h"

#include <soxr.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pc {

namespace {

// One sample to 16 bits: scaled by 32767, clamped, to the nearest with halves away from zero.
int16_t to_pcm(float x) {
    float v = std::clamp(x * 32767.0f, -32768.0f, 32767.0f);
    return int16_t(v + (v >= 0 ? 0.5f : -0.5f));
}

// Left and right samples to interleaved 16-bit frames, eight frames at a time
// where the processor has SSE2: the same float operations as to_pcm in each
// lane, so the result is the same bit for bit.
void to_pcm(const float* left, const float* right, int16_t* out, size_t n) {
    size_t i = 0;
#if defined(__SSE2__)
    const __m128 scale = _mm_set1_ps(32767.0f), low = _mm_set1_ps(-32768.0f), high = _mm_set1_ps(32767.0f);
    const __m128 half = _mm_set1_ps(0.5f), sign = _mm_set1_ps(-0.0f);
    auto lanes = [&](const float* p) {
        __m128 v = _mm_min_ps(_mm_max_ps(_mm_mul_ps(_mm_loadu_ps(p), scale), low), high);
        v = _mm_add_ps(v, _mm_or_ps(half, _mm_and_ps(v, sign)));   // -0.5 where negative (-0 gives 0 either way)
        return _mm_cvttps_epi32(v);
    };
    for (; i + 8 <= n; i += 8) {
        __m128i l = _mm_packs_epi32(lanes(left + i), lanes(left + i + 4));
        __m128i r = _mm_packs_epi32(lanes(right + i), lanes(right + i + 4));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i), _mm_unpacklo_epi16(l, r));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i + 8), _mm_unpackhi_epi16(l, r));
    }
#endif
    for (; i < n; ++i) {
        out[2 * i] = to_pcm(left[i]);
        out[2 * i + 1] = to_pcm(right[i]);
    }
}

}  // namespace

// The worker: jobs in the order given, a batch filling up on the caller's side.
struct SoundOutput::Worker {
    struct Job {
        enum Kind : uint8_t { sound, silence, silence_to, drain } kind;
        uint32_t rate = 0;
        uint64_t amount = 0;         // frames of silence, or the machine time to be silent to
        std::vector<float> frames;   // sound
    };
    static constexpr size_t batch_frames = 16384;   // sound handed over at a time
    static constexpr size_t most_jobs = 64;         // the caller waits beyond that

    std::mutex mu;
    std::condition_variable wake, room, idle;
    std::deque<Job> jobs;
    std::vector<std::vector<float>> spare;   // emptied sound buffers, to be filled again
    bool busy = false, stop = false;
    Job batch{Job::silence, 0, 0, {}};
    std::thread thread;

    void hand_over() {
        if (batch.kind == Job::silence ? batch.amount == 0 : batch.kind == Job::sound && batch.frames.empty()) return;
        std::unique_lock lock(mu);
        room.wait(lock, [&] { return jobs.size() < most_jobs; });
        jobs.push_back(std::move(batch));
        batch = Job{Job::silence, 0, 0, take_spare()};
        lock.unlock();
        wake.notify_one();
    }
    // A buffer from the spares (under the lock).
    std::vector<float> take_spare() {
        if (spare.empty()) return {};
        std::vector<float> v = std::move(spare.back());
        spare.pop_back();
        v.clear();
        return v;
    }
    void wait_idle() {
        hand_over();
        std::unique_lock lock(mu);
        idle.wait(lock, [&] { return jobs.empty() && !busy; });
    }
};

SoundOutput::SoundOutput() = default;

SoundOutput::~SoundOutput() {
    if (worker_) {
        worker_->wait_idle();
        {
            std::lock_guard lock(worker_->mu);
            worker_->stop = true;
        }
        worker_->wake.notify_one();
        worker_->thread.join();
    }
    if (resampler_) soxr_delete(resampler_);
}

void SoundOutput::run_on_thread() {
    if (worker_) return;
    worker_ = std::make_unique<Worker>();
    worker_->thread = std::thread([this] {
        Worker& w = *worker_;
        std::unique_lock lock(w.mu);
        for (;;) {
            w.wake.wait(lock, [&] { return !w.jobs.empty() || w.stop; });
            if (w.jobs.empty()) return;
            Worker::Job job = std::move(w.jobs.front());
            w.jobs.pop_front();
            w.busy = true;
            lock.unlock();
            w.room.notify_one();
            switch (job.kind) {
            case Worker::Job::sound: resample(job.rate, job.frames.data(), job.frames.size() / 2); break;
            case Worker::Job::silence: resample_silence(job.rate, size_t(job.amount)); break;
            case Worker::Job::silence_to: silence_to(job.amount); break;
            case Worker::Job::drain: drain(); break;
            }
            lock.lock();
            if (job.kind == Worker::Job::sound) w.spare.push_back(std::move(job.frames));
            w.busy = false;
            if (w.jobs.empty()) w.idle.notify_all();
        }
    });
}

void SoundOutput::flush_until(uint64_t t) {
    if (flush_) flush_(t);
    else silence_until(t);
    if (worker_) worker_->hand_over();
}

// With a worker, sound of one rate gathers into a batch, silence of one rate
// into one length, and anything else first hands over what was gathering.
void SoundOutput::push(uint32_t source_rate, const float* frames, size_t count) {
    if (count == 0 || source_rate == 0) return;
    if (!worker_) return resample(source_rate, frames, count);
    Worker::Job& b = worker_->batch;
    if (b.kind != Worker::Job::sound || b.rate != source_rate || b.frames.size() >= 2 * Worker::batch_frames) {
        worker_->hand_over();
        b.kind = Worker::Job::sound;
        b.rate = source_rate;
    }
    b.frames.insert(b.frames.end(), frames, frames + 2 * count);
}

void SoundOutput::push_silence(uint32_t source_rate, size_t count) {
    if (count == 0 || source_rate == 0) return;
    if (!worker_) return resample_silence(source_rate, count);
    Worker::Job& b = worker_->batch;
    if (b.kind != Worker::Job::silence || b.rate != source_rate) {
        worker_->hand_over();
        b.kind = Worker::Job::silence;
        b.rate = source_rate;
    }
    b.amount += count;
}

void SoundOutput::silence_until(uint64_t t) {
    if (!worker_) return silence_to(t);
    Worker::Job& b = worker_->batch;
    if (b.kind != Worker::Job::silence_to) {
        worker_->hand_over();
        b.kind = Worker::Job::silence_to;
    }
    b.amount = t;
}

void SoundOutput::finish() {
    if (!worker_) return drain();
    worker_->hand_over();
    worker_->batch.kind = Worker::Job::drain;
    worker_->hand_over();
    worker_->wait_idle();
}

// Passes what the resampler still holds to the sinks (before a change of
// rate or silence): the output is then as long as its input at the output rate.
void SoundOutput::drain() {
    if (!resampler_) return;
    for (;;) {
        out_.resize(4096 * 2);
        float* out[2] = {out_.data(), out_.data() + 4096};
        size_t done = 0;
        if (soxr_process(resampler_, nullptr, 0, nullptr, out, 4096, &done) || done == 0) break;
        emit(out[0], out[1], done);
    }
    soxr_delete(resampler_);
    resampler_ = nullptr;
    catch_up();
}

// Silence up to the length of the source frames at the output rate, to the nearest frame.
void SoundOutput::catch_up() {
    uint64_t target = uint64_t(((unsigned __int128)rate_in_ * rate + source_rate_ / 2) / source_rate_);
    if (target > rate_out_) emit_silence(size_t(target - rate_out_));
}

void SoundOutput::resample(uint32_t source_rate, const float* frames, size_t count) {
    if (source_rate != source_rate_ || !resampler_) {
        drain();
        if (source_rate != source_rate_) rate_in_ = rate_out_ = 0;
        soxr_error_t error = nullptr;
        soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_S, SOXR_FLOAT32_S);   // each side apart: less copying inside
        soxr_quality_spec_t quality = soxr_quality_spec(SOXR_MQ, 0);   // 16-bit quality, about 5 ms of delay
        resampler_ = soxr_create(source_rate, rate, 2, &error, &io, &quality, nullptr);
        if (error) resampler_ = nullptr;
        source_rate_ = source_rate;
    }
    if (!resampler_) return;
    frames_resampled_ += count;
    rate_in_ += count;
    in_.resize(count * 2);
    float *left = in_.data(), *right = in_.data() + count;
    for (size_t i = 0; i < count; ++i) {
        left[i] = frames[2 * i];
        right[i] = frames[2 * i + 1];
    }
    size_t room = size_t(double(count) * rate / source_rate) + 64;
    out_.resize(room * 2);
    float* out[2] = {out_.data(), out_.data() + room};
    while (count > 0) {
        size_t used = 0, done = 0;
        const float* in[2] = {left, right};
        if (soxr_process(resampler_, in, count, &used, out, room, &done)) return;
        emit(out[0], out[1], done);
        left += used;
        right += used;
        count -= used;
        if (used == 0 && done == 0) break;
    }
}

// The resampler's flush passes its last output as if silence followed, so
// after it the silence needs no resampling.
void SoundOutput::resample_silence(uint32_t source_rate, size_t count) {
    drain();
    if (source_rate != source_rate_) {
        source_rate_ = source_rate;
        rate_in_ = rate_out_ = 0;
    }
    rate_in_ += count;
    catch_up();
}

void SoundOutput::silence_to(uint64_t t) {
    uint64_t target = uint64_t((unsigned __int128)t * rate / 1'000'000'000ull);
    if (target > frames_out_) emit_silence(size_t(target - frames_out_));
}

void SoundOutput::emit_silence(size_t count) {
    if (count == 0) return;
    pcm_.assign(count * 2, 0);
    frames_out_ += count;
    rate_out_ += count;
    for (auto& sink : sinks_) sink(pcm_.data(), count);
}

void SoundOutput::emit(const float* left, const float* right, size_t count) {
    if (count == 0) return;
    pcm_.resize(count * 2);
    to_pcm(left, right, pcm_.data(), count);
    frames_out_ += count;
    rate_out_ += count;
    for (auto& sink : sinks_) sink(pcm_.data(), count);
}

namespace {
void wav_header(FILE* f, uint32_t data_bytes) {
    auto u32 = [&](uint32_t v) { uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; std::fwrite(b, 1, 4, f); };
    auto u16 = [&](uint16_t v) { uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)}; std::fwrite(b, 1, 2, f); };
    std::fwrite("RIFF", 1, 4, f);
    // 36 is the rest of the header after this field: 4 for WAVE, 24 for the format chunk, 8 for
    // the data chunk's head.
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
    if (!buffer_) buffer_ = std::make_unique<char[]>(buffer_bytes);
    std::setvbuf(f_, buffer_.get(), _IOFBF, buffer_bytes);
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
