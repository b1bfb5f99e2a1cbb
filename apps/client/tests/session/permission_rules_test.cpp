// The rules of capability changes: the host's hint and how the controller narrows by it, what the
// controller is told, the host's switches, and the controller's status line.
#include <gtest/gtest.h>

#include "corvane/testing/print_qstring.h"
#include "session/permission_rules.h"
#include "session/status_line.h"

using namespace corvane;
using J = nlohmann::ordered_json;

namespace {

J hint(const char* capabilities, J epoch = 3) {
    J message = {{"v", 1}, {"type", "permission"}, {"permissionEpoch", epoch}};
    message["capabilities"] = J::parse(capabilities);
    return message;
}

}  // namespace

TEST(PermissionHint, OnlyAWellFormedHintCounts) {
    const std::string longId(65, 'x');
    struct Case {
        J message;
        bool valid;
    };
    const Case cases[] = {
        {hint(R"(["screen.view","chat"])"), true},
        {hint("[]", 0), true},
        {hint(R"(["screen.view"])", 4.0), true},  // a whole number written as a real
        {hint(R"(["a","b","c","d","e","f","g","h"])"), true},
        {hint(R"(["a","b","c","d","e","f","g","h","i"])"), false},  // nine entries
        {hint(R"([""])"), false},
        {hint((R"([")" + longId + R"("])").c_str()), false},
        {hint(R"([1])"), false},
        {hint(R"("chat")"), false},
        {hint("[]", -1), false},
        {hint("[]", 2.5), false},
        {hint("[]", "3"), false},
        {J::parse(R"({"v":2,"type":"permission","permissionEpoch":1,"capabilities":[]})"), false},
        {J::parse(R"({"v":1,"type":"permissions","permissionEpoch":1,"capabilities":[]})"), false},
        {J::parse(R"({"v":1,"type":"permission","capabilities":[]})"), false},
        {J::parse(R"({"v":1,"type":"permission","permissionEpoch":1})"), false},
        {J::array(), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(validPermissionHint(c.message), c.valid) << c.message.dump();
    }
    const std::string sixtyFour(64, 'x');
    EXPECT_TRUE(validPermissionHint(hint((R"([")" + sixtyFour + R"("])").c_str())));
}

TEST(PermissionHint, NarrowsOnlyAndNeverByAnOlderEpoch) {
    const QStringList current{"screen.view", "input.control", "chat", "files.send"};
    struct Case {
        J hint;
        std::optional<QStringList> result;
    };
    const Case cases[] = {
        {hint(R"(["screen.view","files.send","chat"])"), QStringList{"screen.view", "chat", "files.send"}},
        {hint(R"(["screen.view","chat"])", 5), QStringList{"screen.view", "chat"}},
        // Listing more than the controller has widens nothing.
        {hint(R"(["screen.view","chat","audio.listen"])"), QStringList{"screen.view", "chat"}},
        {hint(R"(["screen.view","input.control","chat","files.send","audio.listen"])"), std::nullopt},
        {hint(R"(["screen.view"])", 2), std::nullopt},  // older than the session's epoch
        {hint(R"(["screen.view",""])"), std::nullopt},  // malformed
    };
    for (const Case& c : cases) {
        EXPECT_EQ(narrowedByHint(current, 3, c.hint), c.result) << c.hint.dump();
    }
}

TEST(PermissionNotice, SaysWhatTheHostTurnedOffAndAllowed) {
    const QStringList base{"screen.view", "input.control", "chat",
                           "files.send",  "files.receive", "clipboard.read"};
    struct Case {
        const char* name;
        QStringList previous;
        QStringList current;
        std::optional<QString> notice;
    };
    const Case cases[] = {
        {"Office PC",
         base,
         {"screen.view", "chat", "files.send", "files.receive", "clipboard.read"},
         "Office PC turned off keyboard and mouse control. You can still view the screen."},
        {"  ",
         {"screen.view"},
         {"screen.view", "input.control"},
         "The host allowed keyboard and mouse control."},
        {"Lab",
         base,
         {"screen.view", "input.control", "chat", "clipboard.read"},
         "Lab turned off file transfer."},
        {"Lab",
         base,
         {"screen.view", "input.control", "files.send", "files.receive"},
         "Lab turned off chat and getting clipboard text."},
        {"Lab",
         base,
         {"screen.view", "input.control", "files.receive"},
         "Lab turned off chat, sending files to this desk and getting clipboard text."},
        {"Lab",
         {"screen.view", "input.control", "chat"},
         {"screen.view", "chat", "clipboard.write", "audio.listen", "files.receive"},
         "Lab turned off keyboard and mouse control. You can still view the screen. Lab allowed sending "
         "clipboard text, computer audio and receiving files from this desk."},
        {"Lab", base, base, std::nullopt},
        {"Lab", {"screen.view", "chat"}, {"chat"}, std::nullopt},  // the screen is never named
    };
    for (const Case& c : cases) {
        EXPECT_EQ(permissionChangeNotice(c.name, c.previous, c.current), c.notice)
            << c.current.join(",").toStdString();
    }
}

TEST(PermissionChoices, OfferWhatWasRequestedAndWorksHere) {
    const QSet<QString> requested{"screen.view",     "input.control", "chat",
                                  "files.send",      "files.receive", "clipboard.read",
                                  "clipboard.write", "audio.listen"};
    const QStringList offered{"screen.view",     "chat",           "files.send",   "files.receive",
                              "clipboard.write", "clipboard.read", "input.control"};
    EXPECT_EQ(hostPermissionChoices(requested, offered, true, true),
              (QStringList{"input.control", "chat", "files.send", "files.receive", "clipboard.write",
                           "clipboard.read", "audio.listen"}));
    EXPECT_EQ(hostPermissionChoices(requested, offered, false, false),
              (QStringList{"chat", "files.send", "files.receive", "clipboard.write", "clipboard.read"}));
    EXPECT_EQ(hostPermissionChoices({"screen.view", "chat", "input.control"}, offered, true, false),
              (QStringList{"input.control", "chat"}));
    EXPECT_EQ(hostPermissionChoices(requested, {"screen.view", "chat"}, true, false), QStringList{"chat"});
}

TEST(ControllerStatus, ViewOnlyGivesItsReason) {
    const QSet<QString> browser{"screen.view", "chat"};
    const QSet<QString> noControl{"screen.view", "clipboard.read"};
    const QSet<QString> withControl{"screen.view", "input.control"};
    struct Case {
        bool seen;
        std::optional<QSet<QString>> offered;
        bool unattended;
        const char* reason;
    };
    const Case cases[] = {
        {true, browser, true, "the host turned off keyboard and mouse"},
        {false, noControl, false, "this desk doesn't offer remote control"},
        {false, browser, false, "browser hosts can't be controlled"},
        {false, withControl, true, "this desk's unattended permissions don't include keyboard and mouse"},
        {false, std::nullopt, false, "the host has not allowed keyboard and mouse"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(viewOnlyReason(c.seen, c.offered, c.unattended), c.reason);
    }
}

TEST(ControllerStatus, TheLineFollowsTheSessionAndItsRoute) {
    ControllerStatus live;
    live.live = true;
    live.peerName = "Office PC";
    live.hostPublicId = "123456789";
    live.canControl = true;
    live.offered = QSet<QString>{"screen.view", "input.control"};
    live.display = "Connected";

    ControllerStatus direct = live;
    direct.routeLabel = "Direct";
    ControllerStatus viewOnly = live;
    viewOnly.canControl = false;
    viewOnly.routeLabel = "Relayed (TURN)";
    ControllerStatus unattended = viewOnly;
    unattended.unattended = true;
    unattended.hostPublicId = "";
    unattended.routeLabel.reset();
    ControllerStatus held = direct;
    held.holdLine = "The connection to the service was lost. The session continues meanwhile.";
    held.partnerAwayLine = "Office PC lost its connection.";
    ControllerStatus away = direct;
    away.partnerAwayLine = "Office PC lost its connection.";
    away.reconnectedRecently = true;
    ControllerStatus back = live;
    back.reconnectedRecently = true;
    // What the host told of its input helper: while it starts control is allowed but does nothing
    // yet; a failed start turned control off.
    ControllerStatus helperStarting = direct;
    helperStarting.hostHelper = HostHelper::Starting;
    ControllerStatus helperFailed = viewOnly;
    helperFailed.controlSeen = true;
    helperFailed.hostHelper = HostHelper::Failed;
    ControllerStatus startingButOff = viewOnly;
    startingButOff.hostHelper = HostHelper::Starting;
    ControllerStatus failedButBack = live;
    failedButBack.hostHelper = HostHelper::Failed;
    ControllerStatus waiting = direct;
    waiting.live = false;
    waiting.display = "The connection was interrupted. Waiting for it to come back…";

    const std::pair<ControllerStatus, const char*> cases[] = {
        {live, "Connected to Office PC (123 456 789) · Control allowed"},
        {direct, "Connected to Office PC (123 456 789) · Control allowed · Direct"},
        {viewOnly,
         "Connected to Office PC (123 456 789) · View only · the host has not allowed keyboard and mouse · "
         "Relayed (TURN)"},
        {unattended,
         "Unattended session with Office PC · View only · this desk's unattended permissions don't include "
         "keyboard and mouse"},
        {helperStarting,
         "Connected to Office PC (123 456 789) · Control allowed · the host's input helper is still starting "
         "· "
         "Direct"},
        {helperFailed,
         "Connected to Office PC (123 456 789) · View only · the host's input helper did not start · "
         "Relayed (TURN)"},
        {startingButOff,
         "Connected to Office PC (123 456 789) · View only · the host has not allowed keyboard and mouse · "
         "Relayed (TURN)"},
        {failedButBack, "Connected to Office PC (123 456 789) · Control allowed"},
        {held, "The connection to the service was lost. The session continues meanwhile. · Direct"},
        {away, "Office PC lost its connection. · Direct"},
        {back, "Reconnected to the service."},
        {waiting, "The connection was interrupted. Waiting for it to come back… · Direct"},
    };
    for (const auto& [status, line] : cases) {
        EXPECT_EQ(controllerStatusLine(status), line);
    }
    EXPECT_EQ(controllerSummary("Connected to Lab · Control allowed", std::nullopt),
              "Connected to Lab · Control allowed");
    EXPECT_EQ(controllerSummary("Connected to Lab · Control allowed", QString("Sharp")),
              "Connected to Lab · Control allowed · Sharp");
}
