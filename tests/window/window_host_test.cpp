// The window host under a virtual X display with a window manager, keys sent
// as real X key events: it shows what the program draws, takes scripted keys,
// leaves the program's last screen up until a key, toggles fullscreen, redraws
// after a resize or when uncovered, and ends cleanly when its window is closed.
#include <gtest/gtest.h>

#include "../support/png_read.h"
#include "../support/run_output.h"
// X11 after GoogleTest: its macros would clash with GoogleTest's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using test_support::Png;
using test_support::read_file;
using test_support::read_png;

struct Child {
    pid_t pid = -1;
    bool running() const { return waitpid(pid, nullptr, WNOHANG) == 0; }
    // Waits for the exit; -1 when it did not end within the time.
    int wait_exit(std::chrono::milliseconds limit) {
        auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
            }
            std::this_thread::sleep_for(20ms);
        }
        return -1;
    }
    ~Child() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
};

void start(Child& c, const std::string& dir, const std::string& command, const std::vector<std::string>& args) {
    c.pid = fork();
    if (c.pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(99);
        int out = open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::vector<char*> argv{const_cast<char*>(command.c_str())};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(command.c_str(), argv.data());
        _exit(98);
    }
}

struct XImageDeleter {
    void operator()(XImage* img) const { XDestroyImage(img); }
};
using ImagePtr = std::unique_ptr<XImage, XImageDeleter>;

std::string window_name(Display* d, Window w) {
    char* name = nullptr;
    std::string s;
    if (XFetchName(d, w, &name) && name) s = name;
    if (name) XFree(name);
    return s;
}

// The viewable window whose title starts with "pc " (below the window manager's frame).
Window find_pc_window(Display* d, Window w) {
    XWindowAttributes a;
    if (XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable && window_name(d, w).rfind("pc ", 0) == 0)
        return w;
    Window root, parent, *children = nullptr;
    unsigned n = 0;
    Window found = 0;
    if (XQueryTree(d, w, &root, &parent, &children, &n)) {
        for (unsigned i = 0; i < n && !found; ++i) found = find_pc_window(d, children[i]);
        if (children) XFree(children);
    }
    return found;
}

// The 4:3 area the picture fills, centred in a window of w x h.
struct Area {
    double left, top, scale;
    Area(int w, int h) : scale(std::min(w / 640.0, h / 480.0)) {
        left = (w - 640 * scale) / 2;
        top = (h - 480 * scale) / 2;
    }
    int x(double px, int width) const { return int(left + (px + 0.5) * 640 * scale / width); }
    int y(double py, int height) const { return int(top + (py + 0.5) * 480 * scale / height); }
};

bool same_colour(unsigned long px, const uint8_t* want) {
    return int((px >> 16) & 0xFF) == want[0] && int((px >> 8) & 0xFF) == want[1] && int(px & 0xFF) == want[2];
}

struct WindowHostTest : ::testing::Test {
    static inline pid_t wm = -1;
    std::string dir;
    Display* display = nullptr;

    // One window manager for every test: fullscreen and resizes go through it, as on a desktop.
    static void SetUpTestSuite() {
        // Windows come and go while the tests look at the tree: a vanished one is just not the one looked for.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        wm = fork();
        if (wm == 0) {
            int null = open("/dev/null", 1);
            dup2(null, 1);
            dup2(null, 2);
            execl(OPENBOX, OPENBOX, nullptr);
            _exit(98);
        }
        Display* d = XOpenDisplay(nullptr);
        if (!d) return;
        Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
        for (int i = 0; i < 200; ++i) {
            Atom type;
            int format;
            unsigned long items = 0, after;
            unsigned char* data = nullptr;
            XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type, &format, &items, &after,
                               &data);
            if (data) XFree(data);
            if (items) break;
            std::this_thread::sleep_for(20ms);
        }
        XCloseDisplay(d);
    }
    static void TearDownTestSuite() {
        if (wm > 0) {
            kill(wm, SIGTERM);
            waitpid(wm, nullptr, 0);
        }
    }
    void SetUp() override {
        char tmpl[] = "/tmp/pcwindowXXXXXX";
        dir = mkdtemp(tmpl);
        symlink((std::string(TEST_IMAGES) + "/testprog").c_str(), (dir + "/testprog").c_str());
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr) << "the test runs under xvfb-run";
    }
    void TearDown() override {
        if (display) XCloseDisplay(display);
        std::system(("rm -rf " + dir).c_str());
    }

    // Starts pc and waits for its window, then for `settle`; 0 when no window came.
    Window open_pc(Child& c, const std::vector<std::string>& args, std::chrono::milliseconds settle) {
        start(c, dir, PC_COMMAND, args);
        Window w = wait_for_window();
        if (w) std::this_thread::sleep_for(settle);
        return w;
    }
    bool wait_for(const std::function<bool()>& done, std::chrono::milliseconds limit) {
        for (auto end = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < end;) {
            if (done()) return true;
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }
    Window wait_for_window() {
        Window w = 0;
        wait_for([&] { return (w = find_pc_window(display, DefaultRootWindow(display))) != 0; }, 10s);
        return w;
    }
    XWindowAttributes attributes(Window w) {
        XWindowAttributes a{};
        XGetWindowAttributes(display, w, &a);
        return a;
    }
    ImagePtr grab(Window w) {
        XWindowAttributes a = attributes(w);
        return ImagePtr(XGetImage(display, w, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap));
    }
    // Real key events, to the window that has the focus.
    void keys(Window w, std::initializer_list<KeySym> held_in_turn) {
        XSetInputFocus(display, w, RevertToParent, CurrentTime);
        XSync(display, False);
        std::this_thread::sleep_for(100ms);
        for (KeySym k : held_in_turn) XTestFakeKeyEvent(display, XKeysymToKeycode(display, k), True, 0);
        XFlush(display);
        std::this_thread::sleep_for(100ms);   // as long as a person holds a key
        for (auto k = std::rbegin(held_in_turn); k != std::rend(held_in_turn); ++k)
            XTestFakeKeyEvent(display, XKeysymToKeycode(display, *k), False, 0);
        XFlush(display);
    }
    void close_window(Window w) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, w, False, NoEventMask, &e);
        XFlush(display);
    }
    // The same program headless: the reference pictures.
    Png headless(const std::string& args, const std::string& picture) {
        std::string cmd = "cd " + dir + " && " PC_COMMAND " --headless --out ref " + args + " testprog >/dev/null";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
        return read_png(dir + "/ref/" + picture);
    }
    // The test program's eight bands of colour where the 4:3 area puts them; the bars beside it black.
    void expect_bands(Window w, const Png& ref) {
        ASSERT_EQ(ref.width, 376);
        XWindowAttributes a = attributes(w);
        ImagePtr img = grab(w);
        ASSERT_NE(img, nullptr);
        Area area(a.width, a.height);
        for (int band = 0; band < 8; ++band) {
            int x = band * 47 + 23, y = 200;
            unsigned long px = XGetPixel(img.get(), area.x(x, ref.width), area.y(y, ref.height));
            EXPECT_TRUE(same_colour(px, ref.at(x, y))) << "band " << band << " in " << a.width << "x" << a.height;
        }
        if (area.top >= 4) {
            EXPECT_EQ(XGetPixel(img.get(), a.width / 2, 1), 0u);
            EXPECT_EQ(XGetPixel(img.get(), a.width / 2, a.height - 2), 0u);
        }
        if (area.left >= 4) {
            EXPECT_EQ(XGetPixel(img.get(), 1, a.height / 2), 0u);
            EXPECT_EQ(XGetPixel(img.get(), a.width - 2, a.height / 2), 0u);
        }
    }
};

TEST_F(WindowHostTest, ShowsWhatTheProgramDrawsAndLeavesItsLastScreenUpUntilAKey) {
    std::ofstream(dir + "/keys.txt") << "1.0 tap a\n1.2 tap left\n2.0 down esc\n";
    Child pc;
    Window w = open_pc(pc, {"--keys", "keys.txt", "testprog"}, 900ms);
    ASSERT_NE(w, 0u);
    expect_bands(w, headless("--shot 40", "shot-000040.png"));

    // The program ends at 2 s with a line of text in text mode; the window stays and says so.
    ASSERT_TRUE(wait_for([&] { return window_name(display, w).find("ended") != std::string::npos; }, 5s))
        << window_name(display, w);
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(pc.running());
    Png last = headless("--keys keys.txt", "last.png");
    ASSERT_EQ(last.width, 720);
    XWindowAttributes a = attributes(w);
    ImagePtr img = grab(w);
    ASSERT_NE(img, nullptr);
    Area area(a.width, a.height);
    // The first text row, "frames N keys 3" and what follows it, sampled at every other dot.
    int lit = 0, same = 0, samples = 0;
    for (int y = 1; y < 16; y += 2)
        for (int x = 0; x < 20 * 9; x += 2) {
            const uint8_t* want = last.at(x, y);
            lit += want[0] > 0;
            same += same_colour(XGetPixel(img.get(), area.x(x, 720), area.y(y, 400)), want);
            ++samples;
        }
    EXPECT_GT(lit, 40);
    EXPECT_GE(same, samples * 97 / 100);

    keys(w, {XK_space});
    EXPECT_EQ(pc.wait_exit(3s), 0);
}

TEST_F(WindowHostTest, AltEnterAndF11ToggleFullscreenKeepingTheAspect) {
    Child pc;
    Window w = open_pc(pc, {"testprog"}, 500ms);
    ASSERT_NE(w, 0u);
    XWindowAttributes before = attributes(w);
    int screen_w = DisplayWidth(display, 0), screen_h = DisplayHeight(display, 0);
    ASSERT_LT(before.width, screen_w);

    keys(w, {XK_Alt_L, XK_Return});
    ASSERT_TRUE(wait_for([&] { return attributes(w).width == screen_w && attributes(w).height == screen_h; }, 3s));
    std::this_thread::sleep_for(300ms);
    expect_bands(w, headless("--shot 40", "shot-000040.png"));

    keys(w, {XK_F11});
    EXPECT_TRUE(wait_for([&] { return attributes(w).width == before.width; }, 3s)) << attributes(w).width;

    keys(w, {XK_Escape});
    ASSERT_TRUE(wait_for([&] { return window_name(display, w).find("ended") != std::string::npos; }, 3s));
    close_window(w);   // after the end the close button ends the run with the program's status
    EXPECT_EQ(pc.wait_exit(3s), 0);
    // The PC saw Alt (make and break) and Esc's make, not the keys the host kept.
    std::string printed = read_file(dir + "/stdout.txt");
    EXPECT_NE(printed.find("keys 3"), std::string::npos) << printed;
}

TEST_F(WindowHostTest, ResizingOrUncoveringTheWindowRedrawsThePicture) {
    Child pc;
    Window w = open_pc(pc, {"testprog"}, 800ms);
    ASSERT_NE(w, 0u);   // the picture is drawn and stays the same from here on
    Png ref = headless("--shot 40", "shot-000040.png");

    XResizeWindow(display, w, 500, 700);
    XFlush(display);
    ASSERT_TRUE(wait_for([&] { return attributes(w).width == 500 && attributes(w).height == 700; }, 3s));
    std::this_thread::sleep_for(300ms);
    expect_bands(w, ref);

    // A window over it, then gone: the uncovered part is drawn again.
    XSetWindowAttributes over{};
    over.override_redirect = True;
    over.background_pixel = WhitePixel(display, 0);
    Window cover = XCreateWindow(display, DefaultRootWindow(display), 0, 0, unsigned(DisplayWidth(display, 0)),
                                 unsigned(DisplayHeight(display, 0)), 0, CopyFromParent, InputOutput, CopyFromParent,
                                 CWOverrideRedirect | CWBackPixel, &over);
    XMapRaised(display, cover);
    XSync(display, False);
    std::this_thread::sleep_for(300ms);
    XDestroyWindow(display, cover);
    XSync(display, False);
    std::this_thread::sleep_for(300ms);
    expect_bands(w, ref);
}

TEST_F(WindowHostTest, ClosingTheWindowEndsTheRunCleanly) {
    Child pc;
    Window w = open_pc(pc, {"testprog"}, 500ms);
    ASSERT_NE(w, 0u);
    close_window(w);
    EXPECT_EQ(pc.wait_exit(3s), 4);
}

TEST_F(WindowHostTest, WithoutADisplayItSaysSoAndExitsTwo) {
    std::string cmd = "cd " + dir + " && env -u DISPLAY -u WAYLAND_DISPLAY " PC_COMMAND " testprog 2>err.txt";
    int status = std::system(cmd.c_str());
    EXPECT_EQ(WEXITSTATUS(status), 2);
    std::string err = read_file(dir + "/err.txt");
    EXPECT_NE(err.find("no display"), std::string::npos);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
}

}  // namespace
