// Latency of injected pointer moves on X11: from writing the input request to corvane-input until
// (a) its reply arrives and (b) the motion event reaches another X client (this program's window).
#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "helper_pipe.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kSamples = 2000;
constexpr const char* kFigures[] = {"input_helper.inject_latency_p50", "input_helper.inject_latency_p99",
                                    "input_helper.inject_reply_latency_p50",
                                    "input_helper.inject_reply_latency_p99"};

double percentile(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1))];
}

void print_figure(const char* name, double milliseconds) {
    std::printf("{\"name\":\"%s\",\"value\":%.3f,\"unit\":\"ms\"}\n", name, milliseconds);
}

// Waits for the motion event at the root position; false after a second without it.
bool wait_for_motion(Display* display, int x, int y) {
    const auto deadline = Clock::now() + std::chrono::seconds(1);
    while (Clock::now() < deadline) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MotionNotify && event.xmotion.x_root == x && event.xmotion.y_root == y) {
                return true;
            }
        }
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, 10);
    }
    return false;
}

}  // namespace

int main() {
    Display* display = std::getenv("DISPLAY") != nullptr ? XOpenDisplay(nullptr) : nullptr;
    if (display == nullptr) {
        for (const char* name : kFigures) {
            std::printf("{\"name\":\"%s\",\"skipped\":\"no DISPLAY\"}\n", name);
        }
        return 0;
    }
    const int width = DisplayWidth(display, DefaultScreen(display));
    const int height = DisplayHeight(display, DefaultScreen(display));
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.event_mask = PointerMotionMask | StructureNotifyMask;
    const Window window =
        XCreateWindow(display, DefaultRootWindow(display), 0, 0, static_cast<unsigned>(width),
                      static_cast<unsigned>(height), 0, CopyFromParent, InputOnly, CopyFromParent,
                      CWOverrideRedirect | CWEventMask, &attributes);
    XMapRaised(display, window);
    XSync(display, False);

    corvane::bench::HelperPipe helper({});
    helper.write_all(
        R"({"requestId":"g","type":"grant","sessionId":"bench","permissionEpoch":1,"allowControl":true})"
        "\n");
    if (helper.read_line().find("\"ok\":true") == std::string::npos) {
        std::fprintf(stderr, "grant failed (is the X11 back end available?)\n");
        return 1;
    }
    std::vector<double> delivered;
    std::vector<double> replied;
    for (int seq = 1; seq <= kSamples; ++seq) {
        // Alternate between two points so that every move is a real motion.
        const double fraction = seq % 2 == 0 ? 0.25 : 0.75;
        const int x = static_cast<int>((width - 1) * fraction + 0.5);
        const int y = static_cast<int>((height - 1) * fraction + 0.5);
        if (seq % 1000 == 0) {
            helper.write_all(R"({"requestId":"h","type":"heartbeat","sessionId":"bench","permissionEpoch":1})"
                             "\n");
            helper.read_line();
        }
        const std::string request =
            R"({"requestId":"m","type":"input","sessionId":"bench","permissionEpoch":1,"seq":)" +
            std::to_string(seq) + R"(,"event":{"kind":"pointer_move","x":)" + std::to_string(fraction) +
            R"(,"y":)" + std::to_string(fraction) + "}}\n";
        const auto start = Clock::now();
        helper.write_all(request);
        const bool arrived = wait_for_motion(display, x, y);
        const auto atClient = Clock::now();
        const std::string reply = helper.read_line();
        const auto atReply = Clock::now();
        if (!arrived || !reply.starts_with(R"({"ok":true)")) {
            std::fprintf(stderr, "move %d was not delivered: %s\n", seq, reply.c_str());
            return 1;
        }
        delivered.push_back(std::chrono::duration<double, std::milli>(atClient - start).count());
        replied.push_back(std::chrono::duration<double, std::milli>(atReply - start).count());
    }
    helper.write_all(R"({"requestId":"shutdown","type":"stop"})"
                     "\n");
    print_figure(kFigures[0], percentile(delivered, 0.5));
    print_figure(kFigures[1], percentile(delivered, 0.99));
    print_figure(kFigures[2], percentile(replied, 0.5));
    print_figure(kFigures[3], percentile(replied, 0.99));
    XCloseDisplay(display);
    return 0;
}
