#pragma once
// A private D-Bus daemon with stand-ins for the desktop services that tell whether the session is
// locked: logind (org.freedesktop.login1) and the screen-saver service (org.freedesktop.ScreenSaver).
// A helper started with both bus addresses pointing here asks them instead of the real ones. Each
// service is there only when configured; a thread answers their calls.
#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "x11/line_process.h"

struct DBusConnection;
struct DBusMessage;

namespace corvane::input::testing {

struct FakeLogind {
    // What GetSessionByPID answers; none answers that the process is in no session.
    std::optional<std::string> ownSession = "/org/freedesktop/login1/session/c1";
    // The user's graphical session; "/" when there is none.
    std::string displaySession = "/";
    bool locked = false;
    // Every call is answered with this error instead.
    std::optional<std::string> error;
    // Calls are never answered.
    bool silent = false;
};

struct FakeScreenSaver {
    bool active = false;
    // A service that only takes inhibitions and has no GetActive.
    bool answersActive = true;
};

class FakeDesktopBus {
public:
    FakeDesktopBus(std::optional<FakeLogind> logind, std::optional<FakeScreenSaver> screenSaver);
    ~FakeDesktopBus();
    FakeDesktopBus(const FakeDesktopBus&) = delete;
    FakeDesktopBus& operator=(const FakeDesktopBus&) = delete;

    // The services are on the bus.
    bool ready() const { return ready_; }
    const std::string& address() const { return address_; }
    // Locks or unlocks every configured service.
    void set_locked(bool locked);
    // Answers one call (on the bus thread); false when it is not for a service of this bus.
    bool answer_call(DBusMessage* call);

private:
    void serve();

    std::string configPath_;
    std::optional<LineProcess> daemon_;
    std::string address_;
    DBusConnection* connection_ = nullptr;
    std::mutex mutex_;
    std::optional<FakeLogind> logind_;
    std::optional<FakeScreenSaver> screenSaver_;
    std::atomic<bool> stop_ = false;
    bool ready_ = false;
    std::thread server_;
};

// Points the helpers started while it lives at a bus: system and session bus alike.
class BusEnvironment {
public:
    explicit BusEnvironment(const std::string& address);
    ~BusEnvironment();
    BusEnvironment(const BusEnvironment&) = delete;
    BusEnvironment& operator=(const BusEnvironment&) = delete;

private:
    std::optional<std::string> system_;
    std::optional<std::string> session_;
};

}  // namespace corvane::input::testing
