// The window host under a virtual X display: it shows what the program draws,
// takes scripted keys, ends by itself, and ends cleanly when its window is closed.
#include <gtest/gtest.h>

#include "../support/png_read.h"
// X11 after GoogleTest: its macros would clash with GoogleTest's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Tracks one forked process; a successful wait reaps it, so wait_exit is good for one call per
// child.
struct Child {
    pid_t pid = -1;
    // Waits for the exit; -1 when it did not end within the time.
    int wait_exit(std::chrono::milliseconds limit) {
        auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            int status = 0;
            // With WNOHANG, waitpid returns 0 while the child still runs, so the loop goes on. A
            // death by signal gives -2, which can't be mistaken for an exit code, as those run
            // from 0 to 255.
            if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
            std::this_thread::sleep_for(20ms);
        }
        // SIGKILL can't be ignored, so the blocking wait that follows returns and leaves no zombie
        // behind.
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return -1;
    }
};

// Runs PC_COMMAND with `dir` as its working folder, so relative names in `args`, such as keys.txt,
// are found there. It returns at once, and the caller must call wait_exit.
Child start_pc(const std::string& dir, const std::vector<std::string>& args) {
    Child c;
    c.pid = fork();
    if (c.pid == 0) {
        // The forked copy leaves through _exit, so it neither runs the test program's exit
        // handlers nor flushes its buffered output a second time. Codes 99 (folder not entered)
        // and 98 (exec failed) reach the test through wait_exit.
        if (chdir(dir.c_str()) != 0) _exit(99);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::vector<char*> argv{const_cast<char*>(PC_COMMAND)};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(PC_COMMAND, argv.data());
        _exit(98);
    }
    return c;
}

// The first mapped top-level window of the display.
Window find_window(Display* d) {
    Window root = DefaultRootWindow(d), parent, *children = nullptr;
    unsigned n = 0;
    Window found = 0;
    if (XQueryTree(d, root, &root, &parent, &children, &n)) {
        for (unsigned i = 0; i < n && !found; ++i) {
            XWindowAttributes a;
            // XQueryTree lists children from the bottom of the stack up, so the lowest viewable
            // window wider than 100 pixels wins.
            if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable && a.width > 100) found = children[i];
        }
        if (children) XFree(children);
    }
    return found;
}

using test_support::Png;
using test_support::read_png;

// Gives each test a temporary folder holding a link to testprog, and its own X connection for
// looking at the window from outside the program.
struct WindowHostTest : ::testing::Test {
    std::string dir;
    Display* display = nullptr;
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
    Window wait_for_window() {
        // Polls up to 200 times, 20 ms apart, so about 4 seconds before giving up with 0.
        for (int i = 0; i < 200; ++i) {
            if (Window w = find_window(display)) return w;
            std::this_thread::sleep_for(20ms);
        }
        return 0;
    }
};

TEST_F(WindowHostTest, ShowsWhatTheProgramDrawsTakesKeysAndEndsByItself) {
    std::ofstream(dir + "/keys.txt") << "1.0 tap a\n1.2 tap left\n2.0 down esc\n";
    Child pc = start_pc(dir, {"--keys", "keys.txt", "testprog"});
    Window w = wait_for_window();
    ASSERT_NE(w, 0u);
    std::this_thread::sleep_for(900ms);
    XWindowAttributes a;
    ASSERT_TRUE(XGetWindowAttributes(display, w, &a));
    // XGetImage copies the pixels to this process, so they can still be compared after the program
    // has ended and its window is gone.
    XImage* img = XGetImage(display, w, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
    ASSERT_NE(img, nullptr);
    ASSERT_EQ(pc.wait_exit(10s), 0);

    // The same program headless draws the reference picture.
    ASSERT_EQ(std::system(("cd " + dir + " && " PC_COMMAND " --headless --out ref --shot 40 testprog >/dev/null").c_str()), 0);
    Png ref = read_png(dir + "/ref/shot-000040.png");
    ASSERT_EQ(ref.width, 376);
    // The picture fills a 4:3 area centred in the window.
    double scale = std::min(a.width / 640.0, a.height / 480.0);
    // The spare space is split evenly: an 800x480 window gives scale 1, left 80 and top 0.
    double left = (a.width - 640 * scale) / 2, top = (a.height - 480 * scale) / 2;
    for (int band = 0; band < 8; ++band) {
        // Samples the middle of eight bands, each 47 pixels wide (8 * 47 = 376), away from the
        // edges where scaling could mix colours. Band 2 gives x = 117.
        int x = band * 47 + 23, y = 200;
        // Adding 0.5 aims at the pixel's centre: in a 640x480 window, x = 117 maps to 117.5 * 640
        // / 376 = 200.
        int wx = int(left + (x + 0.5) * 640 * scale / ref.width), wy = int(top + (y + 0.5) * 480 * scale / ref.height);
        unsigned long px = XGetPixel(img, wx, wy);
        const uint8_t* want = ref.at(x, y);
        // The shifts take the window's pixels as 0xRRGGBB, so the display needs a visual with that
        // layout.
        EXPECT_EQ(int((px >> 16) & 0xFF), want[0]) << band;
        EXPECT_EQ(int((px >> 8) & 0xFF), want[1]) << band;
        EXPECT_EQ(int(px & 0xFF), want[2]) << band;
    }
    XDestroyImage(img);
}

TEST_F(WindowHostTest, ClosingTheWindowEndsTheRunCleanly) {
    Child pc = start_pc(dir, {"testprog"});
    Window w = wait_for_window();
    ASSERT_NE(w, 0u);
    std::this_thread::sleep_for(500ms);
    // What a window manager sends when the user closes the window.
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    // With NoEventMask the event goes to the client that created the window, whatever events it
    // selected.
    XSendEvent(display, w, False, NoEventMask, &e);
    // XSendEvent only queues the request; without the flush it could stay in this process while
    // wait_exit runs out.
    XFlush(display);
    // Closing the window is told apart by exit code 4, where a run that ends by itself gives 0.
    EXPECT_EQ(pc.wait_exit(3s), 4);
}

TEST_F(WindowHostTest, WithoutADisplayItSaysSoAndExitsTwo) {
    // The variables are unset for this command only; the fixture's own connection stays open.
    std::string cmd = "cd " + dir + " && env -u DISPLAY -u WAYLAND_DISPLAY " PC_COMMAND " testprog 2>err.txt";
    int status = std::system(cmd.c_str());
    EXPECT_EQ(WEXITSTATUS(status), 2);
    std::ifstream in(dir + "/err.txt");
    std::stringstream ss;
    ss << in.rdbuf();
    std::string err = ss.str();
    EXPECT_NE(err.find("no display"), std::string::npos);
    // One newline means the message is a single line, with no other diagnostics around it.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
}

}  // namespace
