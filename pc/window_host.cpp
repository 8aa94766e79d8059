// The window host: the PC in real time in an SDL window, with the keyboard and
// the sound device. Three threads: the window's (events, pictures, sound
// queue), the program's (the main flow) and the interrupt thread (the event
// schedule and every interrupt handler). One of the last two runs the
// machine at a time, as one processor would.
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>

#include "dos.h"
#include "key_script.h"
#include "keyboard.h"
#include "machine.h"
#include "options.h"
#include "sound_output.h"
#include "vga.h"

namespace pc {

namespace {

// The status given to power_off when the user closes the window or presses Ctrl+F12.
constexpr int powered_off_by_user = 4;
// The interrupt thread's longest sleep, 20 ms, even when the next event is further away.
constexpr uint64_t max_sleep_ns = 20'000'000;
// Seconds of sound to keep queued: a larger value adds delay, a smaller one leaves less margin
// against gaps.
constexpr double audio_target_s = 0.08;

// SDL's key positions and the PC key each one is.
struct KeyPosition {
    SDL_Scancode sdl;
    const char* name;
};
// Matched by scancode, which is a physical position, so the host's keyboard layout does not change
// which PC key is pressed. The names must be ones that find_key knows.
constexpr KeyPosition key_positions[] = {
    {SDL_SCANCODE_ESCAPE, "esc"}, {SDL_SCANCODE_1, "1"}, {SDL_SCANCODE_2, "2"}, {SDL_SCANCODE_3, "3"},
    {SDL_SCANCODE_4, "4"}, {SDL_SCANCODE_5, "5"}, {SDL_SCANCODE_6, "6"}, {SDL_SCANCODE_7, "7"},
    {SDL_SCANCODE_8, "8"}, {SDL_SCANCODE_9, "9"}, {SDL_SCANCODE_0, "0"}, {SDL_SCANCODE_MINUS, "minus"},
    {SDL_SCANCODE_EQUALS, "equals"}, {SDL_SCANCODE_BACKSPACE, "backspace"}, {SDL_SCANCODE_TAB, "tab"},
    {SDL_SCANCODE_Q, "q"}, {SDL_SCANCODE_W, "w"}, {SDL_SCANCODE_E, "e"}, {SDL_SCANCODE_R, "r"},
    {SDL_SCANCODE_T, "t"}, {SDL_SCANCODE_Y, "y"}, {SDL_SCANCODE_U, "u"}, {SDL_SCANCODE_I, "i"},
    {SDL_SCANCODE_O, "o"}, {SDL_SCANCODE_P, "p"}, {SDL_SCANCODE_LEFTBRACKET, "lbracket"},
    {SDL_SCANCODE_RIGHTBRACKET, "rbracket"}, {SDL_SCANCODE_RETURN, "enter"}, {SDL_SCANCODE_LCTRL, "lctrl"},
    {SDL_SCANCODE_A, "a"}, {SDL_SCANCODE_S, "s"}, {SDL_SCANCODE_D, "d"}, {SDL_SCANCODE_F, "f"},
    {SDL_SCANCODE_G, "g"}, {SDL_SCANCODE_H, "h"}, {SDL_SCANCODE_J, "j"}, {SDL_SCANCODE_K, "k"},
    {SDL_SCANCODE_L, "l"}, {SDL_SCANCODE_SEMICOLON, "semicolon"}, {SDL_SCANCODE_APOSTROPHE, "quote"},
    {SDL_SCANCODE_GRAVE, "backquote"}, {SDL_SCANCODE_LSHIFT, "lshift"}, {SDL_SCANCODE_BACKSLASH, "backslash"},
    {SDL_SCANCODE_Z, "z"}, {SDL_SCANCODE_X, "x"}, {SDL_SCANCODE_C, "c"}, {SDL_SCANCODE_V, "v"},
    {SDL_SCANCODE_B, "b"}, {SDL_SCANCODE_N, "n"}, {SDL_SCANCODE_M, "m"}, {SDL_SCANCODE_COMMA, "comma"},
    {SDL_SCANCODE_PERIOD, "period"}, {SDL_SCANCODE_SLASH, "slash"}, {SDL_SCANCODE_RSHIFT, "rshift"},
    {SDL_SCANCODE_KP_MULTIPLY, "kp-multiply"}, {SDL_SCANCODE_LALT, "lalt"}, {SDL_SCANCODE_SPACE, "space"},
    {SDL_SCANCODE_CAPSLOCK, "capslock"}, {SDL_SCANCODE_F1, "f1"}, {SDL_SCANCODE_F2, "f2"},
    {SDL_SCANCODE_F3, "f3"}, {SDL_SCANCODE_F4, "f4"}, {SDL_SCANCODE_F5, "f5"}, {SDL_SCANCODE_F6, "f6"},
    {SDL_SCANCODE_F7, "f7"}, {SDL_SCANCODE_F8, "f8"}, {SDL_SCANCODE_F9, "f9"}, {SDL_SCANCODE_F10, "f10"},
    {SDL_SCANCODE_NUMLOCKCLEAR, "numlock"}, {SDL_SCANCODE_SCROLLLOCK, "scrolllock"},
    {SDL_SCANCODE_KP_7, "kp-home"}, {SDL_SCANCODE_KP_8, "kp-up"}, {SDL_SCANCODE_KP_9, "kp-pgup"},
    {SDL_SCANCODE_KP_MINUS, "kp-minus"}, {SDL_SCANCODE_KP_4, "kp-left"}, {SDL_SCANCODE_KP_5, "kp-5"},
    {SDL_SCANCODE_KP_6, "kp-right"}, {SDL_SCANCODE_KP_PLUS, "kp-plus"}, {SDL_SCANCODE_KP_1, "kp-end"},
    {SDL_SCANCODE_KP_2, "kp-down"}, {SDL_SCANCODE_KP_3, "kp-pgdn"}, {SDL_SCANCODE_KP_0, "kp-insert"},
    {SDL_SCANCODE_KP_PERIOD, "kp-delete"}, {SDL_SCANCODE_F11, "f11"}, {SDL_SCANCODE_F12, "f12"},
    {SDL_SCANCODE_KP_ENTER, "kp-enter"}, {SDL_SCANCODE_RCTRL, "rctrl"}, {SDL_SCANCODE_KP_DIVIDE, "kp-divide"},
    {SDL_SCANCODE_RALT, "ralt"}, {SDL_SCANCODE_HOME, "home"}, {SDL_SCANCODE_UP, "up"},
    {SDL_SCANCODE_PAGEUP, "pgup"}, {SDL_SCANCODE_LEFT, "left"}, {SDL_SCANCODE_RIGHT, "right"},
    {SDL_SCANCODE_END, "end"}, {SDL_SCANCODE_DOWN, "down"}, {SDL_SCANCODE_PAGEDOWN, "pgdn"},
    {SDL_SCANCODE_INSERT, "insert"}, {SDL_SCANCODE_DELETE, "delete"},
};

// Gives nullptr for a position that is not in the table; the event loop then ignores the key.
const KeyDef* pc_key(SDL_Scancode s) {
    for (const KeyPosition& k : key_positions)
        if (k.sdl == s) return find_key(k.name);
    return nullptr;
}

// Who runs the machine: the program's main flow or the interrupt thread.
class Processor {
public:
    // Also waits while the interrupt thread is asking, so the main flow cannot take the processor
    // straight back after releasing it for an interrupt.
    void acquire_main() {
        std::unique_lock l(mu_);
        cv_.wait(l, [&] { return owner_ == none && !irq_waiting_; });
        owner_ = main;
    }
    void acquire_irq() {
        std::unique_lock l(mu_);
        // Raised before the wait: it holds acquire_main back and makes the main flow give way at
        // its next touch.
        irq_waiting_ = true;
        cv_.wait(l, [&] { return owner_ == none; });
        irq_waiting_ = false;
        owner_ = irq;
    }
    void release() {
        {
            std::lock_guard l(mu_);
            owner_ = none;
        }
        // Both threads wait on this one condition with different tests, so waking just one could
        // pick the one that still has to wait.
        cv_.notify_all();
    }
    // Read without the lock as a hint only; the handover itself goes through the mutex.
    bool irq_waiting() const { return irq_waiting_.load(std::memory_order_relaxed); }
    // The main flow or the interrupt thread sleeps (without the processor) until `until` or until woken.
    template <class Pred>
    void sleep_main(std::chrono::steady_clock::time_point until, Pred done) {
        // The condition is tested under mu_ before sleeping, so one that already holds returns at
        // once.
        std::unique_lock l(mu_);
        main_wake_.wait_until(l, until, done);
    }
    template <class Pred>
    void sleep_irq(std::chrono::steady_clock::time_point until, Pred done) {
        std::unique_lock l(mu_);
        irq_wake_.wait_until(l, until, done);
    }
    void wake_main() {
        // Taking the lock closes the gap between a sleeper's test and its sleep: a flag set before
        // this call is either seen by the test or followed by a notification that reaches the
        // sleeper.
        std::lock_guard l(mu_);
        main_wake_.notify_all();
    }
    void wake_irq() {
        std::lock_guard l(mu_);
        irq_wake_.notify_all();
    }
    void wake() {
        wake_main();
        wake_irq();
    }
    std::mutex& mutex() { return mu_; }

private:
    enum Owner { none, main, irq };
    std::mutex mu_;
    std::condition_variable cv_, main_wake_, irq_wake_;
    Owner owner_ = none;
    std::atomic<bool> irq_waiting_{false};
};

// Ties the machine's clock to real time and carries keys and pictures between threads. Machine
// state is touched while holding cpu_; the key queue and the latest picture have mutexes of their
// own, so the window thread can use them without waiting for the processor.
class WindowHost : public Host {
public:
    explicit WindowHost(const Options& o) : o_(o), start_(std::chrono::steady_clock::now()) {}

    // Nanoseconds since the host was built, the time scale the machine's clock is advanced on;
    // at() turns such a time back into a deadline for sleeping.
    uint64_t wall() const {
        return uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start_)
                            .count());
    }
    std::chrono::steady_clock::time_point at(uint64_t t) const { return start_ + std::chrono::nanoseconds(t); }

    // ---- The main flow's side ----
    bool wants_touch() const override { return true; }
    void touch(Machine& m) override {
        // The main flow gives way here. With the interrupt thread waiting, acquire_main returns
        // only after that thread has had its turn.
        if (cpu_.irq_waiting()) {
            cpu_.release();
            cpu_.acquire_main();
        }
        m.advance_clock(wall());
    }
    void wait_until(Machine& m, uint64_t t) override {
        cpu_.release();
        // Only power-off ends this sleep early; interrupts run meanwhile because the processor has
        // been released.
        cpu_.sleep_main(at(t), [&] { return m.powered_off(); });
        cpu_.acquire_main();
        // The maximum brings the clock to at least t even when the sleep was cut short.
        m.advance_clock(std::max(t, wall()));
        m.check_power();
    }
    void idle(Machine& m) override {
        // Read while still holding the processor. An interrupt taken between the release and the
        // sleep then already differs from this count, and the sleep ends at once instead of
        // lasting the full 100 ms.
        uint64_t seen = taken_.load();
        cpu_.release();
        cpu_.sleep_main(at(wall() + 100'000'000), [&] { return m.powered_off() || taken_.load() != seen; });
        cpu_.acquire_main();
        m.advance_clock(wall());
        m.check_power();
    }
    void interrupts_pending(Machine&) override {
        // Set before the wake, so that the interrupt thread finds its sleep condition true.
        service_ = true;
        cpu_.wake_irq();
        cpu_.release();
        cpu_.acquire_main();
    }

    // ---- The interrupt thread ----
    void interrupt_thread(Machine& m) {
        // Each pass takes the processor, feeds in the keys, runs the events that are due, serves
        // interrupts and then sleeps without the processor. The loop ends at power-off.
        while (!m.powered_off()) {
            cpu_.acquire_irq();
            {
                // Keys reach the keyboard here, with the processor held, in the order they were
                // queued.
                std::lock_guard l(input_mu_);
                for (auto& [key, down] : input_) down ? m.keyboard().key_down(*key) : m.keyboard().key_up(*key);
                input_.clear();
            }
            m.run_until(wall());
            // The exchange reads and clears in one step, so a request made after it stays set for
            // the next pass.
            if (service_.exchange(false)) m.service_interrupts();
            // True when the count has moved since the last pass; the new count is what lets idle()
            // return.
            bool taken = taken_.exchange(m.interrupts_taken()) != m.interrupts_taken();
            // Read before the release, because the main flow may change the schedule once it runs.
            uint64_t next = m.scheduler().next_time();
            cpu_.release();
            if (taken) cpu_.wake_main();
            // With the next event 5 ms away the sleep is up to 5 ms; with it 50 ms away, 20 ms.
            uint64_t until = std::min(next, wall() + max_sleep_ns);
            cpu_.sleep_irq(at(until), [&] { return m.powered_off() || service_.load() || input_pending_.load(); });
            // Cleared before the next pass empties the queue. key() queues first and sets the flag
            // second, so a key whose flag is cleared here is already in the queue and gets picked
            // up.
            input_pending_ = false;
        }
        // The main flow may be asleep in idle() or wait_until(); this lets it see the power-off.
        cpu_.wake();
    }

    // ---- The window's side ----
    void key(const KeyDef* k, bool down) {
        // Runs on the window's thread, so it only queues the key and leaves the keyboard to the
        // interrupt thread.
        std::lock_guard l(input_mu_);
        input_.emplace_back(k, down);
        input_pending_ = true;
        cpu_.wake_irq();
    }
    void frame_shown(Machine& m, uint64_t) override {
        // Unchanged pictures are skipped, except that the first one always goes through so the
        // window has something to show.
        if (!m.vga().picture_changed() && have_picture_) return;
        Image img = m.vga().last_picture();
        std::lock_guard l(picture_mu_);
        picture_ = std::move(img);
        picture_new_ = true;
        have_picture_ = true;
        title_ = m.dos().running_program();
        // The event carries no data; it only gets the window thread out of its wait so that it
        // calls take_picture.
        SDL_Event e{};
        e.type = SDL_USEREVENT;
        SDL_PushEvent(&e);
    }
    // Only the newest picture is kept: one that arrives before the last was taken replaces it.
    // Without a new one, img and title are left alone.
    bool take_picture(Image& img, std::string& title) {
        std::lock_guard l(picture_mu_);
        if (!picture_new_) return false;
        img = picture_;
        title = title_;
        picture_new_ = false;
        return true;
    }

    // Public because the program's thread in run_window takes and releases it directly.
    Processor cpu_;

private:
    const Options& o_;
    std::chrono::steady_clock::time_point start_;
    // The interrupt count as of the interrupt thread's last pass, atomic because idle() tests it
    // while that thread may be running.
    std::atomic<uint64_t> taken_{0};
    std::atomic<bool> service_{false}, input_pending_{false};
    std::mutex input_mu_;
    std::deque<std::pair<const KeyDef*, bool>> input_;
    std::mutex picture_mu_;
    Image picture_;
    bool picture_new_ = false, have_picture_ = false;
    std::string title_;
};

// Sound to the device through SDL's queue. The machine's clock and the
// device's drift apart slowly; a small change of the playback ratio keeps
// the queue near its target so that it neither runs dry nor grows.
class AudioQueue {
public:
    bool open() {
        SDL_AudioSpec want{}, have{};
        want.freq = int(SoundOutput::rate);
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = 1024;
        // No callback is given, so SDL plays from its queue. With no changes allowed (the last 0),
        // SDL converts whatever the device needs and the format stays 16-bit stereo.
        dev_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (!dev_) return false;
        // Silence up to the target, so that playback starts with the margin in place and the ratio
        // starts near 1.
        std::vector<int16_t> prefill(size_t(audio_target_s * SoundOutput::rate) * 2, 0);
        SDL_QueueAudio(dev_, prefill.data(), Uint32(prefill.size() * 2));
        SDL_PauseAudioDevice(dev_, 0);
        return true;
    }
    ~AudioQueue() {
        if (dev_) SDL_CloseAudioDevice(dev_);
    }
    void push(const int16_t* frames, size_t count) {
        if (!dev_) return;
        // Four bytes make a frame: two channels of 16 bits.
        double queued = double(SDL_GetQueuedAudioSize(dev_)) / 4 / SoundOutput::rate;
        // A fuller queue gives a longer step and so fewer output frames. With 0.12 s queued the
        // step is 1.001, with an empty queue 0.998; the limit of 0.2 percent keeps the change of
        // pitch small.
        double step = 1.0 + std::clamp((queued - audio_target_s) / audio_target_s * 0.002, -0.002, 0.002);
        out_.clear();
        // Position 0 is the last frame of the previous push and position i is frames[i - 1]. At
        // 2.25 the output lies a quarter of the way from frames[1] to frames[2].
        for (; pos_ < double(count); pos_ += step) {
            size_t i = size_t(pos_);
            double f = pos_ - double(i);
            for (int c = 0; c < 2; ++c) {
                double a = i == 0 ? last_[c] : frames[(i - 1) * 2 + c];
                double b = frames[i * 2 + c];
                out_.push_back(int16_t(a + (b - a) * f));
            }
        }
        // The remainder carries over, so blocks join without a jump: ending at 512.3 after 512
        // frames, the next push starts at 0.3, between last_ and its first frame.
        pos_ -= double(count);
        last_[0] = frames[(count - 1) * 2];
        last_[1] = frames[(count - 1) * 2 + 1];
        if (!out_.empty()) SDL_QueueAudio(dev_, out_.data(), Uint32(out_.size() * 2));
    }

private:
    SDL_AudioDeviceID dev_ = 0;
    std::vector<int16_t> out_;
    // Starts exactly on the first frame instead of blending up from the zeros in last_.
    double pos_ = 1.0;
    int16_t last_[2] = {0, 0};
};

}  // namespace

// Returns 2 when the setup or the program's loading fails, otherwise the status the run ended
// with. The calling thread becomes the window's thread, and the other two are started and joined
// here.
int run_window(const Options& o) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "pc: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); try --headless\n");
        return 2;
    }
    std::vector<KeyEvent> keys;
    std::string error;
    if (!o.keys.empty() && !load_key_script(o.keys, keys, error)) {
        std::fprintf(stderr, "pc: %s\n", error.c_str());
        return 2;
    }
    // The second try asks for video alone, so a host without working sound still gets a window.
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) != 0 && SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "pc: cannot open the display: %s\n", SDL_GetError());
        return 2;
    }
    // Nearest-pixel scaling. SDL reads this hint when a texture is created, so it has to be set
    // before the first one.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    SDL_Window* window = SDL_CreateWindow(("pc " + o.program).c_str(), SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, 960, 720, SDL_WINDOW_RESIZABLE);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC) : nullptr;
    if (!renderer && window) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        std::fprintf(stderr, "pc: cannot open a window: %s\n", SDL_GetError());
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
        return 2;
    }
    SDL_RenderSetLogicalSize(renderer, 640, 480);   // a PC monitor's 4:3

    MachineConfig config;
    config.gus = o.gus;
    config.gus_port = o.gus_port;
    int status = 0;
    {
        // The order of these declarations matters: on leaving the block the audio device closes
        // first, then the host goes and then the machine, all before SDL_Quit.
        Machine m(config);
        WindowHost host(o);
        m.set_host(&host);
        AudioQueue audio;
        if (SDL_WasInit(SDL_INIT_AUDIO) && audio.open())
            m.sound().add_sink([&audio](const int16_t* f, size_t n) { audio.push(f, n); });
        else
            std::fprintf(stderr, "pc: no sound device; running without sound\n");
        // Done before the threads start, while nothing else can be using the machine.
        schedule_keys(m, keys);

        std::atomic<bool> program_done{false};
        std::thread irq([&] { host.interrupt_thread(m); });
        std::thread program([&] {
            host.cpu_.acquire_main();
            try {
                uint16_t code = 0;
                if (!m.dos().run_program(o.program, code)) {
                    std::fprintf(stderr, "pc: cannot load %s (DOS error %u)\n", o.program.c_str(), code);
                    status = 2;
                }
            } catch (const PowerOff& off) {
                status = off.status;
            }
            // Reached after a normal end and after PowerOff alike; otherwise the interrupt thread
            // would wait for the processor forever and could not be joined.
            host.cpu_.release();
            // Set after status, so the window thread reads the final value once it sees this flag.
            program_done = true;
            // Ends the window's wait at once instead of after up to 250 ms.
            SDL_Event quit{};
            quit.type = SDL_USEREVENT;
            SDL_PushEvent(&quit);
        });

        SDL_Texture* texture = nullptr;
        int tex_w = 0, tex_h = 0;
        std::string shown_title;
        Image img;
        while (!program_done) {
            SDL_Event e;
            if (SDL_WaitEventTimeout(&e, 250)) {
                // Takes all waiting events before drawing, so a burst of input costs one redraw at
                // most.
                do {
                    if (e.type == SDL_QUIT) {
                        m.power_off("the window was closed", powered_off_by_user);
                    } else if ((e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) && !e.key.repeat) {
                        // Tested before the key lookup, so this press of F12 does not reach the
                        // PC.
                        if (e.type == SDL_KEYDOWN && e.key.keysym.scancode == SDL_SCANCODE_F12 &&
                            (e.key.keysym.mod & KMOD_CTRL)) {
                            m.power_off("powered off with Ctrl+F12", powered_off_by_user);
                        } else if (const KeyDef* k = pc_key(e.key.keysym.scancode)) {
                            host.key(k, e.type == SDL_KEYDOWN);
                        }
                    }
                } while (SDL_PollEvent(&e));
                // Either thread may be asleep, and their sleep conditions test for power-off only
                // when woken or timed out.
                if (m.powered_off()) host.cpu_.wake();
            }
            std::string title;
            if (host.take_picture(img, title)) {
                // The texture is made anew only when the picture's size changes, as it can with a
                // new video mode.
                if (!texture || tex_w != img.width || tex_h != img.height) {
                    if (texture) SDL_DestroyTexture(texture);
                    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING,
                                                img.width, img.height);
                    tex_w = img.width;
                    tex_h = img.height;
                }
                SDL_UpdateTexture(texture, nullptr, img.rgb.data(), img.width * 3);
                SDL_RenderClear(renderer);
                SDL_RenderCopy(renderer, texture, nullptr, nullptr);
                SDL_RenderPresent(renderer);
                if (!title.empty() && title != shown_title) {
                    shown_title = title;
                    SDL_SetWindowTitle(window, ("pc " + title).c_str());
                }
            }
        }
        // Also ends the interrupt thread after a normal end of the program, since its loop runs
        // until power-off. The wake cuts its sleep short, and both joins must finish before the
        // machine and host go away.
        m.power_off("the program ended", status);
        host.cpu_.wake();
        program.join();
        irq.join();
        // Must come before the renderer is destroyed, as that frees its textures too.
        if (texture) SDL_DestroyTexture(texture);
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return status;
}

}  // namespace pc
