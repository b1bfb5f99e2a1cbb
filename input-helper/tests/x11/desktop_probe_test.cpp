// Under Xvfb, with the real X11 back end: what the helper takes for another desktop. A locked
// session, as the desktop's services tell it, holds input back; a grab of an ordinary client (an
// open Qt menu) does not, and the helper's own checks never disturb the person typing at the host.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "corvane/testing/patience.h"
#include "support/helper_process.h"
#include "x11/fake_desktop_bus.h"
#include "x11/line_process.h"

// Xlib's macros clash with GoogleTest's names: after every other header.
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace corvane::input::testing {
namespace {

using ::testing::HasSubstr;

const Json kPerformedReply = Json::object();
const Json kSecureDesktop{{"applied", false}, {"blocked", "secure_desktop"}};
constexpr double kScreenWidth = 1920;
constexpr double kScreenHeight = 1080;

std::string notice(const std::string& text) {
    return "corvane-input: another desktop has the input (" + text + "); input waits\n";
}

class DesktopProbe : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) {
            GTEST_SKIP() << "no DISPLAY";
        }
    }

    // A helper that asks the given stand-ins (none: a bus without desktop services) and holds a grant.
    void start_helper(std::optional<FakeLogind> logind, std::optional<FakeScreenSaver> screenSaver) {
        helper_.reset();
        environment_.reset();
        bus_.emplace(std::move(logind), std::move(screenSaver));
        ASSERT_TRUE(bus_->ready());
        environment_.emplace(bus_->address());
        start_granted_helper();
    }
    // A helper on a bare X server, with no bus to ask: for what the X server alone decides.
    void start_bare_helper() {
        helper_.reset();
        environment_.reset();
        bus_.reset();
        environment_.emplace("unix:path=/nonexistent/corvane-no-bus");
        start_granted_helper();
    }
    void start_granted_helper() {
        helper_.emplace(HelperLaunch{.fake = false});
        ASSERT_EQ(result_of(helper_->request({{"requestId", "c"}, {"type", "capabilities"}})).at("supported"),
                  true);
        ASSERT_EQ(result_of(helper_->request(grant_request("g", "S", 1))).at("allowControl"), true);
    }

    Json send(Json event) {
        const Json reply = helper_->request(input_request("i", "S", 1, ++seq_, std::move(event)));
        return reply.value("ok", false) ? reply.at("result") : reply;
    }
    // A key typed on whatever has the focus: performed, or held back.
    Json type_key() {
        const Json down = send(key_event("key_down", "F13", "F13"));
        send(key_event("key_up", "F13", "F13"));
        return down;
    }
    // A key typed once the desktop's services had a fair chance to answer, and the notices written
    // meanwhile. On a loaded machine the helper's short wait for their answer may pass first; input
    // is then held back, as it must be while the lock state cannot be read, and the key is typed
    // again.
    std::pair<Json, std::string> type_key_with_a_fair_bus() {
        return with_a_fair_bus([this] { return type_key(); });
    }
    std::pair<Json, std::string> send_with_a_fair_bus(const Json& event) {
        return with_a_fair_bus([&] { return send(event); });
    }
    template <typename Input>
    std::pair<Json, std::string> with_a_fair_bus(Input input) {
        const auto deadline =
            std::chrono::steady_clock::now() + corvane::testing::patient(std::chrono::seconds(10));
        for (;;) {
            const Json down = input();
            const std::string notices = helper_->take_stderr();
            const bool answerLate = down == kSecureDesktop &&
                                    notices.find("org.freedesktop.DBus.Error.NoReply") != std::string::npos;
            if (!answerLate || std::chrono::steady_clock::now() >= deadline) {
                return {down, notices};
            }
        }
    }
    Json move_to(double x, double y) {
        return send(move_event(x / (kScreenWidth - 1), y / (kScreenHeight - 1)));
    }

    std::optional<FakeDesktopBus> bus_;
    std::optional<BusEnvironment> environment_;
    std::optional<HelperProcess> helper_;
    std::uint64_t seq_ = 0;
};

TEST_F(DesktopProbe, WhatTheDesktopSaysAboutItsLockDecidesAndWhatCannotBeReadHoldsInputBack) {
    struct Case {
        const char* what;
        std::optional<FakeLogind> logind;
        std::optional<FakeScreenSaver> screenSaver;
        // The notice text when another desktop has the input; empty when input passes.
        std::string otherDesktop;
    };
    FakeLogind noSessions{.ownSession = std::nullopt};
    FakeLogind graphicalSessionLocked{
        .ownSession = std::nullopt, .displaySession = "/org/freedesktop/login1/session/c2", .locked = true};
    const std::vector<Case> cases{
        {"no desktop services at all (a bare X server)", std::nullopt, std::nullopt, ""},
        {"the session is unlocked", FakeLogind{}, FakeScreenSaver{}, ""},
        {"the session is locked", FakeLogind{.locked = true}, std::nullopt, "the session is locked"},
        {"a helper outside any session follows its user's graphical session", graphicalSessionLocked,
         std::nullopt, "the session is locked"},
        {"logind knows no session of this user", noSessions, std::nullopt, ""},
        {"the screen saver's locker is up", std::nullopt, FakeScreenSaver{.active = true},
         "the screen saver or locker is active"},
        {"a screen-saver service that only takes inhibitions", std::nullopt,
         FakeScreenSaver{.answersActive = false}, ""},
        {"logind refuses to answer", FakeLogind{.error = "org.freedesktop.DBus.Error.AccessDenied"},
         std::nullopt,
         "the session's lock state cannot be read: not for you (org.freedesktop.DBus.Error.AccessDenied)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(start_helper(c.logind, c.screenSaver));
        const auto [typed, notices] = type_key_with_a_fair_bus();
        if (c.otherDesktop.empty()) {
            EXPECT_EQ(typed, kPerformedReply);
            EXPECT_EQ(notices, "");
        } else {
            EXPECT_EQ(typed, kSecureDesktop);
            EXPECT_EQ(notices, notice(c.otherDesktop));
        }
    }
}

TEST_F(DesktopProbe, ALogindThatDoesNotAnswerHoldsInputBack) {
    ASSERT_NO_FATAL_FAILURE(start_helper(FakeLogind{.silent = true}, std::nullopt));
    EXPECT_EQ(type_key(), kSecureDesktop);
    EXPECT_THAT(helper_->take_stderr(), HasSubstr("org.freedesktop.DBus.Error.NoReply"));
}

TEST_F(DesktopProbe, ABusThatTakesConnectionsButNeverAnswersHoldsInputBackWithoutStallingTheHelper) {
    char directory[] = "/tmp/corvane-hung-bus-XXXXXX";
    ASSERT_NE(mkdtemp(directory), nullptr);
    const std::string path = std::string(directory) + "/bus";
    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 16), 0);
    {
        BusEnvironment environment("unix:path=" + path);
        HelperProcess helper(HelperLaunch{.fake = false});
        ASSERT_EQ(result_of(helper.request(grant_request("g", "S", 1))).at("allowControl"), true);
        // Answered within the two seconds the application waits for a reply.
        helper.send_line(line_of(input_request("i", "S", 1, 1, key_event("key_down", "F13", "F13"))));
        EXPECT_EQ(result_of(helper.read_reply(std::chrono::seconds(2))), kSecureDesktop);
        EXPECT_THAT(helper.take_stderr(), HasSubstr("the session's lock state cannot be read"));
    }
    close(listener);
    unlink(path.c_str());
    rmdir(directory);
}

TEST_F(DesktopProbe, UnlockingTheSessionLetsInputThroughAgain) {
    ASSERT_NO_FATAL_FAILURE(start_helper(FakeLogind{.locked = true}, std::nullopt));
    LineProcess recorder({X_EVENT_RECORDER, "100", "100", "400", "300", "focus"});
    ASSERT_TRUE(recorder.wait_for("ready "));
    EXPECT_EQ(send(key_event("key_down", "KeyQ", "q")), kSecureDesktop);
    bus_->set_locked(false);
    // The helper hears of the unlock within a tenth of a second.
    const auto deadline =
        std::chrono::steady_clock::now() + corvane::testing::patient(std::chrono::seconds(5));
    while (move_to(300, 300) != kPerformedReply && std::chrono::steady_clock::now() < deadline) {
    }
    ASSERT_EQ(send_with_a_fair_bus(move_event(301 / (kScreenWidth - 1), 301 / (kScreenHeight - 1))).first,
              kPerformedReply);
    // Its press never reached the desktop: the release has nothing to let go.
    EXPECT_EQ(send_with_a_fair_bus(key_event("key_up", "KeyQ", "q")).first, kPerformedReply);
    EXPECT_EQ(send_with_a_fair_bus(key_event("key_down", "KeyW", "w")).first, kPerformedReply);
    // The server outlives the tests before this one and may still report their keys' releases.
    EXPECT_EQ(recorder.wait_for("key_press"), "key_press 0x77") << "nothing held back arrives later";
    EXPECT_EQ(send_with_a_fair_bus(key_event("key_up", "KeyW", "w")).first, kPerformedReply);
}

TEST_F(DesktopProbe, AScreenSaverClientHoldsInputBackButTheServersBlankingIsWokenByIt) {
    ASSERT_NO_FATAL_FAILURE(start_bare_helper());
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const Window root = DefaultRootWindow(display);
    XSetScreenSaver(display, 600, 600, PreferBlanking, AllowExposures);
    const auto saver_state = [&] {
        XScreenSaverInfo info{};
        XScreenSaverQueryInfo(display, root, &info);
        return std::pair(info.state, info.kind);
    };

    // A client's own saver window, as a locker built on the extension puts up.
    XSetWindowAttributes attributes{};
    XScreenSaverSetAttributes(display, root, 0, 0, 1920, 1080, 0, CopyFromParent, InputOutput, CopyFromParent,
                              0, &attributes);
    XForceScreenSaver(display, ScreenSaverActive);
    XSync(display, False);
    ASSERT_EQ(saver_state(), std::pair(ScreenSaverOn, ScreenSaverExternal));
    EXPECT_EQ(type_key(), kSecureDesktop);
    EXPECT_EQ(helper_->take_stderr(), notice("a screen saver client has the screen"));
    XForceScreenSaver(display, ScreenSaverReset);
    XScreenSaverUnsetAttributes(display, root);
    XSync(display, False);
    EXPECT_EQ(type_key(), kPerformedReply);

    // The server's own blanking: the controller's move wakes it.
    XForceScreenSaver(display, ScreenSaverActive);
    XSync(display, False);
    ASSERT_EQ(saver_state().first, ScreenSaverOn);
    EXPECT_EQ(move_to(300, 300), kPerformedReply);
    EXPECT_EQ(saver_state().first, ScreenSaverOff);
    XCloseDisplay(display);
}

TEST_F(DesktopProbe, AnOpenQtMenuOnTheHostTakesARemoteClickAndEscape) {
    ASSERT_NO_FATAL_FAILURE(start_bare_helper());
    LineProcess client({QT_MENU_CLIENT});
    const auto menu = client.wait_for("menu ");
    ASSERT_TRUE(menu) << "the Qt client did not open its menu";
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    ASSERT_EQ(std::sscanf(menu->c_str(), "menu %d %d %d %d", &x, &y, &width, &height), 4);

    EXPECT_EQ(move_to(x + width / 2, y + height / 2), kPerformedReply);
    EXPECT_EQ(send(button_event("pointer_down", 0)), kPerformedReply);
    EXPECT_EQ(send(button_event("pointer_up", 0)), kPerformedReply);
    EXPECT_EQ(client.wait_for("triggered "), "triggered Paste");

    client.write_line("popup");
    ASSERT_TRUE(client.wait_for("menu "));
    EXPECT_EQ(send(key_event("key_down", "Escape", "Escape")), kPerformedReply);
    EXPECT_EQ(send(key_event("key_up", "Escape", "Escape")), kPerformedReply);
    EXPECT_EQ(client.wait_for("hidden"), "hidden");
    EXPECT_EQ(helper_->take_stderr(), "");
}

TEST_F(DesktopProbe, ARunningHelperTakesNoKeystrokeAndNoFocusFromThePersonTyping) {
    ASSERT_NO_FATAL_FAILURE(start_bare_helper());
    // 400 keys at 200 a second: eight of the helper's desktop checks happen while the person types.
    LineProcess typist({X_TYPIST, "400", "200"});
    const auto result = typist.wait_for("typed ", std::chrono::seconds(10));
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, "typed 400 received 400 focus_changes 0");
}

}  // namespace
}  // namespace corvane::input::testing
