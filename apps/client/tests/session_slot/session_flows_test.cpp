// The slot's flows on their own, through their ports with fakes: an end's report to the service
// and its retry, an end before the service echoed our request, the partner-told ends the history
// confirms, and the permission changes while the session is held.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "core/errors.h"
#include "corvane/testing/print_qstring.h"
#include "corvane/testing/run_task.h"
#include "session_slot/permission_changes.h"
#include "session_slot/session_ending.h"
#include "session_slot/session_slot.h"

using namespace corvane;
using corvane::testing::runTask;
using J = nlohmann::ordered_json;

namespace {

const QString kFlowsDesk = QStringLiteral("dev-self");

struct PostSeen {
    QString path;
    J body;
};

class SessionFlowsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "session_flows_test";
        static char* argv[] = {name, nullptr};
        if (QCoreApplication::instance() == nullptr) {
            new QCoreApplication(argc, argv);
        }
    }

    // Records every POST; the next ones fail with the queued failures, in order.
    QCoro::Task<J> post(QString path, J body) {
        posts.push_back({path, body});
        if (!failures.empty()) {
            const std::exception_ptr failure = failures.front();
            failures.erase(failures.begin());
            std::rethrow_exception(failure);
        }
        co_return J::object();
    }

    SlotPort slotPort() {
        SlotPort port;
        port.deviceId = [] { return kFlowsDesk; };
        port.deskName = [](const QString&) { return std::optional<QString>(); };
        port.waitEnded = [] {};
        port.requestExpired = [] {};
        port.changed = [] {};
        return port;
    }

    EndingPort endingPort() {
        return EndingPort{
            .post = [this](QString path, J body, std::chrono::milliseconds) { return post(path, body); },
            .online = [] { return true; },
            .generation = [] { return 1; },
            .graceSeconds = [] { return 0; },
            .partnerLost = [] { return false; },
            .display = [this] { return display; },
            .setDisplay = [this](const QString& text) { display = text; },
            .hostNotice = [this] { return hostNotice; },
            .setHostNotice = [this](const QString& text) { hostNotice = text; },
            .refreshCount = [] { return 0; },
            .refresh = []() -> QCoro::Task<> { co_return; },
            .stopAtOnce = [] {},
            .sendStop = [](const QString&, const EndOptions&) {},
            .unattendedEnded = [this](const QString&) { return signInLine; },
            .forgetPeerState = [] {},
            .releasePeer = [](const QString&) {},
            .changed = [] {},
        };
    }

    PermissionPort permissionPort() {
        return PermissionPort{
            .post = [this](QString path, J body) { return post(path, body); },
            .held = [this] { return held; },
            .hostAuthorized = [] { return true; },
            .awaitingAuth = [] { return false; },
            .localCapabilities =
                [] {
                    return QStringList{"screen.view", "chat", "files"};
                },
            .setControl = [](bool) -> QCoro::Task<> { co_return; },
            .setAudio = [](bool) -> QCoro::Task<> { co_return; },
            .sendControl =
                [this](const J& message) {
                    hints.push_back(message);
                    return true;
                },
            .followSet = [] {},
            .followHelperGrant = [] {},
            .notify = [](const QString&) {},
            .changed = [] {},
        };
    }

    void controllerSession(const char* state) {
        slot.session = J{{"id", "s1"},
                         {"state", state},
                         {"hostDeviceId", "dev-host"},
                         {"controllerDeviceId", kFlowsDesk.toStdString()},
                         {"hostPublicId", "123456789"},
                         {"capabilities", {"screen.view"}}};
        slot.record = SessionRecord::of(*slot.session);
    }

    void hostSession() {
        slot.session = J{{"id", "s1"},
                         {"state", "connected"},
                         {"hostDeviceId", kFlowsDesk.toStdString()},
                         {"controllerDeviceId", "dev-ctl"},
                         {"permissionEpoch", 4},
                         {"requestedCapabilities", {"screen.view", "chat", "files"}},
                         {"capabilities", {"screen.view", "chat"}}};
        slot.record = SessionRecord::of(*slot.session);
        slot.record->granted = {"screen.view", "chat"};
    }

    ManualClock clock;
    SessionSlot slot{clock, slotPort()};
    std::vector<PostSeen> posts;
    std::vector<std::exception_ptr> failures;
    std::vector<J> hints;
    QString display;
    QString hostNotice;
    bool held = false;
    std::optional<QString> signInLine;  // what the unattended sign-in says of the end
};

TEST_F(SessionFlowsTest, AReportLostToAPassingFailureIsSentAgainOnce) {
    struct Case {
        const char* label;
        std::exception_ptr failure;
        bool kept;
    };
    const Case cases[] = {
        {"network", std::make_exception_ptr(NetworkError(NetworkError::Kind::Unreachable, "down")), true},
        {"service busy", std::make_exception_ptr(ApiError(503, std::nullopt, "busy")), true},
        {"refused", std::make_exception_ptr(ApiError(404, QStringLiteral("NOT_FOUND"), "gone")), false},
    };
    for (const Case& c : cases) {
        SessionEnding ending(slot, clock, endingPort());
        controllerSession("connected");
        posts.clear();
        failures = {c.failure};
        runTask(ending.end(QStringLiteral("controller_stopped"), {}));
        ASSERT_EQ(posts.size(), 1u) << c.label;
        EXPECT_EQ(posts[0].path, "/v1/sessions/s1/end") << c.label;
        EXPECT_EQ(posts[0].body, (J{{"reason", "controller_stopped"}})) << c.label;
        EXPECT_FALSE(slot.session.has_value()) << c.label;
        EXPECT_FALSE(slot.ending) << c.label;

        runTask(ending.retryPendingEndReport());
        ASSERT_EQ(posts.size(), c.kept ? 2u : 1u) << c.label;
        if (c.kept) {
            EXPECT_EQ(posts[1].path, "/v1/sessions/s1/end") << c.label;
        }
        runTask(ending.retryPendingEndReport());
        EXPECT_EQ(posts.size(), c.kept ? 2u : 1u) << c.label << ": a delivered report is not sent again";
    }
}

TEST_F(SessionFlowsTest, AnEndBeforeTheServiceEchoedOurRequestStillReachesIt) {
    SessionEnding ending(slot, clock, endingPort());
    slot.awaitOwnRequest(QStringLiteral("s9"));
    runTask(ending.end(QStringLiteral("request_cancelled"), {}));
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].path, "/v1/sessions/s9/end");
    EXPECT_EQ(posts[0].body, (J{{"reason", "request_cancelled"}}));
    EXPECT_FALSE(slot.ownRequestPending.has_value());
    EXPECT_TRUE(slot.endedBefore(QStringLiteral("s9"))) << "its late announcement is ignored";
    EXPECT_FALSE(slot.ending) << "the next end is not swallowed";
    EXPECT_FALSE(display.isEmpty());
}

TEST_F(SessionFlowsTest, AFailedSignInKeepsItsOwnLineOnTheController) {
    const QString wrong = QStringLiteral(
        "Wrong password. 4 attempts left before a 15-minute lockout. Failed attempts count for 5 minutes.");
    struct Case {
        const char* label;
        bool hosted;
        std::optional<QString> line;
        std::optional<QString> given;
        QString shown;
    };
    const Case cases[] = {
        {"a wrong password", false, wrong, std::nullopt, wrong},
        {"a wrong password, the end with its own line", false, wrong, QStringLiteral("Stopped"), wrong},
        {"no sign-in line", false, std::nullopt, std::nullopt, QStringLiteral("Sign-in failed")},
        {"the host", true, wrong, std::nullopt, QStringLiteral("Ready to connect")},
    };
    for (const Case& c : cases) {
        SessionEnding ending(slot, clock, endingPort());
        c.hosted ? hostSession() : controllerSession("connected");
        signInLine = c.line;
        EndOptions options;
        options.display = c.given;
        options.remote = true;
        runTask(ending.end(QStringLiteral("authentication_failed"), options));
        EXPECT_EQ(display, c.shown) << c.label;
    }
}

TEST_F(SessionFlowsTest, TheHistoryConfirmsOnlyThePartnerToldEndsItCanJudge) {
    struct Case {
        const char* label;
        const char* state;
        int count;
        bool reported;
        bool kept;
    };
    const Case cases[] = {
        {"still live at the service", "connected", 3, true, false},
        {"still requested", "requested", 3, true, false},
        {"ended at the service", "ended", 3, false, false},
        {"history asked for before the end", "connected", 2, false, true},
    };
    for (const Case& c : cases) {
        SessionEnding ending(slot, clock, endingPort());
        slot.forwardedEnds.clear();
        posts.clear();
        display = QStringLiteral("shown");
        slot.keepForwardedEnd(QStringLiteral("s1"), {2, QStringLiteral("host_stopped"), false,
                                                     QStringLiteral("label"), QStringLiteral("shown")});
        const J history = J::array({J{{"id", "s1"}, {"state", c.state}}});
        EXPECT_EQ(runTask(ending.confirmForwardedEnds(history, c.count)), c.reported) << c.label;
        ASSERT_EQ(posts.size(), c.reported ? 1u : 0u) << c.label;
        if (c.reported) {
            EXPECT_EQ(posts[0].body, (J{{"reason", "host_stopped"}})) << c.label;
            EXPECT_EQ(display, "label") << c.label;
        } else {
            EXPECT_EQ(display, "shown") << c.label;
        }
        EXPECT_EQ(slot.forwardedEnds.size(), c.kept ? 1 : 0) << c.label;
    }
}

TEST_F(SessionFlowsTest, WhileHeldOnlyNarrowingWorksAndTheServiceHearsItLater) {
    PermissionChanges permissions(slot, permissionPort());
    hostSession();
    held = true;
    EXPECT_THROW(runTask(permissions.setPermission(QStringLiteral("files"), true, std::nullopt)), StateError);
    EXPECT_FALSE(slot.capabilities().contains(QStringLiteral("files")));

    runTask(permissions.setPermission(QStringLiteral("chat"), false, std::nullopt));
    EXPECT_TRUE(posts.empty()) << "nothing reaches the service while held";
    EXPECT_TRUE(slot.permissionsUnsynced);
    EXPECT_EQ(slot.capabilities(), QSet<QString>{QStringLiteral("screen.view")}) << "narrowed at once";
    EXPECT_FALSE(slot.record->granted.contains(QStringLiteral("chat")));
    ASSERT_EQ(hints.size(), 1u);
    EXPECT_EQ(
        hints[0],
        (J{{"v", 1}, {"type", "permission"}, {"permissionEpoch", 4}, {"capabilities", {"screen.view"}}}));

    held = false;
    runTask(permissions.syncPermissions());
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].path, "/v1/sessions/s1/permissions");
    EXPECT_EQ(posts[0].body, (J{{"capabilities", {"screen.view"}}}));
    EXPECT_FALSE(slot.permissionsUnsynced);
}

TEST_F(SessionFlowsTest, ANarrowingTheServiceMissedIsKeptOnlyForPassingFailures) {
    struct Case {
        const char* label;
        std::exception_ptr failure;
        bool unsynced;
        bool thrown;
    };
    const Case cases[] = {
        {"network", std::make_exception_ptr(NetworkError(NetworkError::Kind::TimedOut, "slow")), true, false},
        {"refused", std::make_exception_ptr(ApiError(409, QStringLiteral("CONFLICT"), "no")), false, true},
    };
    for (const Case& c : cases) {
        PermissionChanges permissions(slot, permissionPort());
        hostSession();
        slot.permissionsUnsynced = false;
        failures = {c.failure};
        bool thrown = false;
        try {
            runTask(permissions.setPermission(QStringLiteral("chat"), false, std::nullopt));
        } catch (const std::exception&) {
            thrown = true;
        }
        EXPECT_EQ(thrown, c.thrown) << c.label;
        EXPECT_EQ(slot.permissionsUnsynced, c.unsynced) << c.label;
    }
}

}  // namespace
