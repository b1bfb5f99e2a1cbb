// The controller's unattended sign-in on its own, through its port: a key answer signed while the
// session changed is not sent, and the host's verdict reaches the desk as a sign-in or a lock-out.
#include <gtest/gtest.h>

#include "app_fixture.h"
#include "corvane/testing/print_qstring.h"
#include "corvane/testing/run_task.h"
#include "unattended/encoding.h"
#include "unattended/unattended_controller.h"

using namespace corvane;
using namespace corvane::unattended;
using corvane::testing::runTask;
using J = nlohmann::ordered_json;

namespace {

// The desk and its session as the controller sees them.
struct FakeSession {
    std::optional<QString> id = QStringLiteral("s1");
    std::optional<QString> transcript = QStringLiteral("transcript");
    // The session the desk is in once the transcript has been read.
    std::optional<QString> idAfterRead = QStringLiteral("s1");
    DeviceIdentity key = DeviceIdentity::generate();
    std::vector<J> sent;
    QString status;
    int signedIn = 0;
    std::vector<int> lockOuts;

    UnattendedControllerPort port() {
        UnattendedControllerPort port;
        port.sessionId = [this] { return id; };
        port.acceptedId = [this] { return id; };
        port.hosting = [] { return false; };
        port.sessionUnattended = [] { return true; };
        port.requestedUnattended = [] { return true; };
        port.peerName = [] { return QStringLiteral("Host"); };
        port.identity = [this] { return &key; };
        port.transcript = [this](QString, QString) -> QCoro::Task<std::optional<QString>> {
            id = idAfterRead;
            co_return transcript;
        };
        port.send = [this](const J& message) { sent.push_back(message); };
        port.showStatus = [this](const QString& text) { status = text; };
        port.signedIn = [this] { ++signedIn; };
        port.lockedOut = [this](int seconds) { lockOuts.push_back(seconds); };
        port.changed = [] {};
        return port;
    }
};

J challenge(const QStringList& methods) {
    J list = J::array();
    for (const QString& method : methods) {
        list.push_back(method.toStdString());
    }
    return {{"v", 1},
            {"type", "auth.challenge"},
            {"nonce", newNonce().toStdString()},
            {"purpose", "unattended"},
            {"methods", list}};
}

class ControllerComponent : public ::testing::Test {
protected:
    static void SetUpTestSuite() { corvane::testing::ensureCoreApplication(); }
};

TEST_F(ControllerComponent, AKeyAnswerGoesOnlyToTheSessionItWasSignedFor) {
    struct Case {
        const char* name;
        std::optional<QString> idAfterRead;
        std::optional<QString> transcript;
        std::vector<std::string> sent;             // the types of what went out
        std::optional<ControllerAuthState> state;  // none: as before the challenge
    };
    const std::vector<Case> cases{
        {"same session",
         QStringLiteral("s1"),
         QStringLiteral("t"),
         {"auth.response"},
         ControllerAuthState::Authenticating},
        {"another session by then", QStringLiteral("s2"), QStringLiteral("t"), {}, std::nullopt},
        {"the session ended meanwhile", std::nullopt, QStringLiteral("t"), {}, std::nullopt},
        {"no transcript: the password is asked for",
         QStringLiteral("s1"),
         std::nullopt,
         {},
         ControllerAuthState::PasswordRequired},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSession session;
        session.idAfterRead = c.idAfterRead;
        session.transcript = c.transcript;
        UnattendedController controller(session.port());
        controller.newSession(true);
        const ControllerAuthState before = controller.state();
        runTask(controller.challenge(challenge({"device-key", "password"})));
        std::vector<std::string> types;
        for (const J& message : session.sent) {
            types.push_back(message.value("type", ""));
        }
        EXPECT_EQ(types, c.sent);
        EXPECT_EQ(controller.state(), c.state.value_or(before));
    }
}

TEST_F(ControllerComponent, TheVerdictSignsInOrLocksOut) {
    struct Case {
        const char* name;
        J verdict;  // without the nonce
        int signedIn;
        std::vector<int> lockOuts;
    };
    const std::vector<Case> cases{
        {"let in", {{"ok", true}}, 1, {}},
        {"locked out", {{"ok", false}, {"reason", "locked_out"}, {"retryAfterSeconds", 120}}, 0, {120}},
        {"wrong password", {{"ok", false}, {"reason", "bad_credentials"}, {"remaining", 2}}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSession session;
        session.transcript.reset();
        UnattendedController controller(session.port());
        controller.newSession(true);
        runTask(controller.challenge(challenge({"password"})));
        ASSERT_TRUE(controller.passwordRequested());
        controller.submitPassword(QStringLiteral("a password"));
        J verdict = c.verdict;
        verdict["nonce"] = session.sent.back().value("nonce", "");
        controller.result(verdict);
        EXPECT_EQ(session.signedIn, c.signedIn);
        EXPECT_EQ(session.lockOuts, c.lockOuts);
        EXPECT_EQ(session.status,
                  c.signedIn == 1 ? QStringLiteral("Connected (unattended)") : controller.status());
    }
}

}  // namespace
