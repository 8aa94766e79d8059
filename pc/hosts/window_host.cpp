// The window host: the PC in real time in an SDL window, with the keyboard and
// the sound device. The window's thread pumps the window's events and presents
// the pictures; the program's thread runs the machine (real_time_host.h).
// When the program ends, the window shows its last screen until a key press.
#include <SDL.h>
#include <pthread.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "key_script.h"
#include "keys.h"
#include "machine.h"
#include "options.h"
#include "real_time_host.h"
#include "sound_output.h"

namespace pc {

namespace {

constexpr int powered_off_by_user = 4;
constexpr double audio_target_s = 0.08;
constexpr Uint32 picture_event = 0, ended_event = 1;   // codes of the window's own SDL_USEREVENTs

// SDL's key positions are the USB keyboard usages the key table names.
static_assert(SDL_SCANCODE_A == 0x04 && SDL_SCANCODE_ESCAPE == 0x29 && SDL_SCANCODE_RALT == 0xE6);

const KeyDef* pc_key(SDL_Scancode s) {
    static const std::array<const KeyDef*, SDL_NUM_SCANCODES> by_position = [] {
        std::array<const KeyDef*, SDL_NUM_SCANCODES> a{};
        for (const KeyDef* k = all_keys(); k->name; ++k) a[k->usb] = k;
        return a;
    }();
    return unsigned(s) < by_position.size() ? by_position[s] : nullptr;
}

void push_event(Uint32 code) {
    SDL_Event e{};
    e.type = SDL_USEREVENT;
    e.user.code = Sint32(code);
    SDL_PushEvent(&e);
}

// Sound to the device through SDL's queue. The device's clock and the wall
// clock drift apart; a small change of the playback ratio (proportional and
// integral, so that a steady drift leaves no lasting error) keeps the latency
// at its target: from a sound frame's machine time to the device taking it.
class AudioQueue {
public:
    explicit AudioQueue(std::function<uint64_t()> wall) : wall_(std::move(wall)) {}
    bool open() {
        SDL_AudioSpec want{}, have{};
        want.freq = int(SoundOutput::rate);
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = 1024;
        dev_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (!dev_) return false;
        half_block_s_ = have.samples / 2.0 / have.freq;
        std::vector<int16_t> prefill(size_t(audio_target_s * SoundOutput::rate) * 2, 0);
        SDL_QueueAudio(dev_, prefill.data(), Uint32(prefill.size() * 2));
        SDL_PauseAudioDevice(dev_, 0);
        return true;
    }
    ~AudioQueue() {
        if (dev_) SDL_CloseAudioDevice(dev_);
    }
    void push(const int16_t* frames, size_t count) {
        if (!dev_ || count == 0) return;
        out_.clear();
        for (; pos_ < double(count); pos_ += step_) {
            size_t i = size_t(pos_);
            double f = pos_ - double(i);
            for (int c = 0; c < 2; ++c) {
                double a = i == 0 ? last_[c] : frames[(i - 1) * 2 + c];
                double b = frames[i * 2 + c];
                out_.push_back(int16_t(a + (b - a) * f));
            }
        }
        pos_ -= double(count);
        last_[0] = frames[(count - 1) * 2];
        last_[1] = frames[(count - 1) * 2 + 1];
        if (!out_.empty()) SDL_QueueAudio(dev_, out_.data(), Uint32(out_.size() * 2));
        frames_in_ += count;
        // The last frame waits for what is queued before it, after the time it took to get here, and
        // plays on average half a device block after the device took it.
        double queued = double(SDL_GetQueuedAudioSize(dev_)) / 4 / SoundOutput::rate;
        double late = double(wall_()) / 1e9 - double(frames_in_) / SoundOutput::rate;
        adjust(queued + late + half_block_s_, double(count) / SoundOutput::rate);
    }

private:
    static constexpr double smoothing = 0.05;    // of the latency, a push at a time (the device takes blocks)
    static constexpr double gain = 0.3;          // ratio a second of latency error
    static constexpr double integral_gain = 0.05;
    static constexpr double max_drift = 0.005, max_step = 0.01;
    void adjust(double latency, double seconds) {
        latency_ += (latency - latency_) * smoothing;
        double error = latency_ - audio_target_s;
        drift_ = std::clamp(drift_ + error * integral_gain * seconds, -max_drift, max_drift);
        step_ = 1.0 + std::clamp(drift_ + error * gain, -max_step, max_step);
    }

    std::function<uint64_t()> wall_;
    SDL_AudioDeviceID dev_ = 0;
    std::vector<int16_t> out_;
    double pos_ = 1.0, step_ = 1.0;
    int16_t last_[2] = {0, 0};
    uint64_t frames_in_ = 0;
    double latency_ = audio_target_s, drift_ = 0, half_block_s_ = 0;
};

// Whether a renderer draws through OpenGL on the processor (no GPU): Mesa's
// software rasterizers cost far more a present than SDL's own framebuffer path.
bool renders_on_the_processor(SDL_Renderer* r) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(r, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned);
    auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = get_string ? get_string(0x1F01) : nullptr;   // GL_RENDERER
    if (!name) return false;
    std::string n = reinterpret_cast<const char*>(name);
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
        if (n.find(soft) != std::string::npos) return true;
    return false;
}

// The window and what it shows: the last picture, at 4:3 with sharp scaling.
class Window {
public:
    bool open(const std::string& title) {
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
        window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 960, 720,
                                   SDL_WINDOW_RESIZABLE);
        if (!window_) return false;
        // The user's choice of renderer (SDL_RENDER_DRIVER) stands; else the GPU's, else SDL's software one.
        bool chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
        renderer_ = SDL_CreateRenderer(window_, -1, chosen ? 0 : SDL_RENDERER_ACCELERATED);
        if (renderer_ && !chosen && renders_on_the_processor(renderer_)) {
            SDL_DestroyRenderer(renderer_);
            renderer_ = nullptr;
        }
        if (!renderer_) {
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");   // the display's framebuffer, not OpenGL
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        }
        if (!renderer_) return false;
        SDL_RenderSetLogicalSize(renderer_, 640, 480);   // a PC monitor's 4:3
        return true;
    }
    ~Window() {
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
    }
    void set_title(const std::string& title) {
        if (title != title_) SDL_SetWindowTitle(window_, title.c_str());
        title_ = title;
    }
    void toggle_fullscreen() {
        bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN;
        SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    // A new picture: into the texture, in the window's own pixel format, then on screen.
    void show(const Image& img) {
        if (!texture_ || tex_w_ != img.width || tex_h_ != img.height) {
            if (texture_) SDL_DestroyTexture(texture_);
            Uint32 format = SDL_GetWindowPixelFormat(window_);
            if (format == SDL_PIXELFORMAT_UNKNOWN || SDL_ISPIXELFORMAT_INDEXED(format)) format = SDL_PIXELFORMAT_RGB888;
            texture_ = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STREAMING, img.width, img.height);
            if (!texture_) return;
            tex_w_ = img.width;
            tex_h_ = img.height;
        }
        void* pixels;
        int pitch;
        Uint32 format;
        if (SDL_QueryTexture(texture_, &format, nullptr, nullptr, nullptr) != 0 ||
            SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0)
            return;
        SDL_ConvertPixels(img.width, img.height, SDL_PIXELFORMAT_RGB24, img.rgb.data(), img.width * 3, format, pixels,
                          pitch);
        SDL_UnlockTexture(texture_);
        present();
    }
    // The picture again (the window was uncovered or resized).
    void present() {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        if (texture_) SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
    }

private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int tex_w_ = 0, tex_h_ = 0;
    std::string title_;
};

bool is_modifier(SDL_Scancode s) {
    return (s >= SDL_SCANCODE_LCTRL && s <= SDL_SCANCODE_RGUI) || s == SDL_SCANCODE_CAPSLOCK ||
           s == SDL_SCANCODE_NUMLOCKCLEAR || s == SDL_SCANCODE_SCROLLLOCK;
}

// The window's events: keys to the PC, the host's own keys, the close button, redraws.
class EventPump {
public:
    EventPump(Window& w, RealTimeHost& host, const std::string& program)
        : window_(w), host_(host), program_(program) {}

    // Until the run is over.
    void run(const int& status, const std::atomic<bool>& ended) {
        while (!done_) {
            SDL_Event e;
            if (!SDL_WaitEvent(&e)) break;
            do handle(e, status, ended); while (!done_ && SDL_PollEvent(&e));
        }
    }

private:
    void handle(const SDL_Event& e, const int& status, const std::atomic<bool>& ended) {
        switch (e.type) {
        case SDL_QUIT: finish_or_switch_off("the window was closed", ended); break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (!e.key.repeat) key(e.key, ended);
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                window_.present();
            break;
        case SDL_USEREVENT:
            if (e.user.code == Sint32(picture_event)) {
                std::string program;
                if (host_.take_picture(picture_, program)) {
                    if (!program.empty()) shown_program_ = program;
                    window_.show(picture_);
                    if (!ended) window_.set_title("pc " + shown_program_);
                }
            } else if (e.user.code == Sint32(ended_event)) {
                // A program that ended by itself leaves its last screen up; a failed or stopped run closes.
                if (status != 0) done_ = true;
                else window_.set_title("pc " + program_ + ": ended (press a key to close)");
            }
            break;
        default: break;
        }
    }
    void key(const SDL_KeyboardEvent& k, const std::atomic<bool>& ended) {
        SDL_Scancode s = k.keysym.scancode;
        bool down = k.type == SDL_KEYDOWN;
        if (down && host_key(s, k.keysym.mod, ended)) {
            taken_[s] = true;
            return;
        }
        if (!down && taken_[s]) {   // the release of a key the host took
            taken_[s] = false;
            return;
        }
        if (ended) {
            if (down && !is_modifier(s)) done_ = true;
        } else if (const KeyDef* pk = pc_key(s)) {
            host_.key(*pk, down);
        }
    }
    // The keys the host keeps for itself: Ctrl+F12 switches off, Alt+Enter and F11 toggle fullscreen.
    bool host_key(SDL_Scancode s, Uint16 mod, const std::atomic<bool>& ended) {
        if (s == SDL_SCANCODE_F12 && (mod & KMOD_CTRL)) {
            finish_or_switch_off("powered off with Ctrl+F12", ended);
            return true;
        }
        if ((s == SDL_SCANCODE_RETURN && (mod & KMOD_ALT)) || s == SDL_SCANCODE_F11) {
            window_.toggle_fullscreen();
            return true;
        }
        return false;
    }
    void finish_or_switch_off(const char* why, const std::atomic<bool>& ended) {
        if (ended) done_ = true;
        else host_.switch_off(why, powered_off_by_user);
    }

    Window& window_;
    RealTimeHost& host_;
    std::string program_, shown_program_;
    Image picture_;
    std::array<bool, SDL_NUM_SCANCODES> taken_{};
    bool done_ = false;
};

bool display_present() {
    if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")) return true;
    std::fprintf(stderr, "pc: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); try --headless\n");
    return false;
}

}  // namespace

int run_window(const Options& o) {
    if (!display_present()) return 2;
    std::vector<KeyEvent> keys;
    std::string error;
    if (!o.keys.empty() && !load_key_script(o.keys, keys, error)) {
        std::fprintf(stderr, "pc: %s\n", error.c_str());
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) != 0 && SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "pc: cannot open the display: %s\n", SDL_GetError());
        return 2;
    }
    int status = 0;
    {
        Window window;
        if (!window.open("pc " + o.program)) {
            std::fprintf(stderr, "pc: cannot open a window: %s\n", SDL_GetError());
            SDL_Quit();
            return 2;
        }
        RealTimeClock clock;
        AudioQueue audio([&clock] { return clock.now(); });
        bool sound = SDL_WasInit(SDL_INIT_AUDIO) && audio.open();
        if (!sound) std::fprintf(stderr, "pc: no sound device; running without sound\n");

        Machine m(machine_config(o));
        RealTimeHost host(m, clock);
        m.set_host(&host);
        if (sound) m.sound().add_sink([&audio](const int16_t* f, size_t n) { audio.push(f, n); });
        schedule_keys(m, keys);
        host.on_picture([] { push_event(picture_event); });

        std::atomic<bool> ended{false};
        std::thread program([&] {
            pthread_setname_np(pthread_self(), "pc-machine");
            status = host.run_program(o.program);
            ended = true;
            push_event(ended_event);
            if (status == 0) host.run_on();
        });
        EventPump pump(window, host, o.program);
        pump.run(status, ended);
        host.switch_off("the window was closed", powered_off_by_user);
        program.join();
    }
    SDL_Quit();
    return status;
}

}  // namespace pc
