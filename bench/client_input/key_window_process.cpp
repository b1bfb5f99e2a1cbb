#include "key_window_process.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include <X11/Xlib.h>

namespace corvane::bench {
namespace {

std::int64_t now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool report(int fd, const KeyArrival& arrival) {
    return ::write(fd, &arrival, sizeof arrival) == static_cast<ssize_t>(sizeof arrival);
}

// The child: reports until the parent closes its end of the stop pipe.
[[noreturn]] void runClient(int reports, int stop) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        _exit(1);
    }
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.event_mask = KeyPressMask | KeyReleaseMask | StructureNotifyMask;
    const Window window =
        XCreateWindow(display, DefaultRootWindow(display), 0, 0, 200, 200, 0, CopyFromParent, InputOutput,
                      CopyFromParent, CWOverrideRedirect | CWEventMask, &attributes);
    XMapRaised(display, window);
    XEvent event;
    do {
        XNextEvent(display, &event);
    } while (!(event.type == MapNotify && event.xmap.window == window));
    XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
    XSync(display, False);
    report(reports, {});
    pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {stop, POLLIN, 0}};
    for (;;) {
        while (XPending(display) > 0) {
            XNextEvent(display, &event);
            if ((event.type == KeyPress || event.type == KeyRelease) &&
                !report(reports, {event.type, now()})) {
                _exit(1);
            }
        }
        if (poll(fds, 2, -1) > 0 && fds[1].revents != 0) {
            _exit(0);
        }
    }
}

}  // namespace

KeyWindowProcess::~KeyWindowProcess() {
    if (pid_ > 0) {
        ::close(stop_);
        ::close(reports_);
        waitpid(pid_, nullptr, 0);
    }
}

bool KeyWindowProcess::start() {
    int reports[2];
    int stop[2];
    if (pipe(reports) != 0 || pipe(stop) != 0) {
        return false;
    }
    pid_ = fork();
    if (pid_ == 0) {
        ::close(reports[0]);
        ::close(stop[1]);
        runClient(reports[1], stop[0]);
    }
    ::close(reports[1]);
    ::close(stop[0]);
    reports_ = reports[0];
    stop_ = stop[1];
    return pid_ > 0 && read().has_value();
}

std::optional<KeyArrival> KeyWindowProcess::read() const {
    KeyArrival arrival;
    if (::read(reports_, &arrival, sizeof arrival) != static_cast<ssize_t>(sizeof arrival)) {
        return std::nullopt;
    }
    return arrival;
}

}  // namespace corvane::bench
