// The host's unattended access on its own, through its port: how a request is answered and ended
// when the policy or the service refuses it, and what a signed-in controller is let in to when the
// session changes or the capture fails on the way.
#include <gtest/gtest.h>

#include "app_fixture.h"
#include "core/errors.h"
#include "corvane/testing/print_qstring.h"
#include "corvane/testing/run_task.h"
#include "platform/memory_secure_store.h"
#include "unattended/controller_sign_in.h"
#include "unattended/unattended_host.h"
#include "unattended/unattended_settings.h"

#include "stand_in_autostart.h"

using namespace corvane;
using namespace corvane::unattended;
using corvane::testing::runTask;
using J = nlohmann::ordered_json;

namespace {

template <typename T>
QCoro::Task<T> readThrough(QCoro::Task<T> read) {
    co_return co_await std::move(read);
}

UnattendedSettingsPort quietSettingsPort() {
    UnattendedSettingsPort port;
    port.waitForIdentity = readThrough<DeviceIdentity>;
    port.waitForPolicy = readThrough<LoadedPolicy>;
    port.waitForLockout = readThrough<LockoutState>;
    port.endpoint = [] { return QStringLiteral("https://desk.test"); };
    port.publicId = [] { return QStringLiteral("123456789"); };
    port.screenShared = [] { return false; };
    port.endRevoked = [](bool, std::optional<QString>) -> QCoro::Task<> { co_return; };
    port.reRegister = []() -> QCoro::Task<> { co_return; };
    port.readable = []() -> QCoro::Task<> { co_return; };
    port.dropEnrollment = [] {};
    port.serviceError = [](const QString&) {};
    port.changed = [] {};
    return port;
}

struct EndCall {
    QString reason;
    std::optional<QString> display;
    bool remote = false;
};

// The hosting desk and its unattended session as the host's access sees them.
struct FakeHostDesk {
    J session{{"id", "s1"},
              {"mode", "unattended"},
              {"hostDeviceId", "host"},
              {"controllerDeviceId", "ctl"},
              {"capabilities", {"screen.view", "input.control", "chat"}},
              {"requestedCapabilities", {"screen.view", "input.control", "chat"}}};
    SessionRecord record = SessionRecord::of(session);
    std::optional<QString> id = QStringLiteral("s1");
    UnattendedHost* host = nullptr;
    bool updateRequired = false;
    // The service's answer to a consent that accepts; none: it takes it.
    std::optional<ApiError> acceptRefused;
    // Runs during the capture (the session may change meanwhile); throws to fail the capture.
    std::function<void()> duringCapture;
    std::vector<J> consents;
    std::vector<J> control;
    std::vector<J> service;
    std::vector<EndCall> ends;
    std::vector<bool> gates;
    QStringList narrowedAtService;
    QString status;
    int authorized = 0;

    UnattendedHostPort port() {
        UnattendedHostPort port;
        port.hosting = [] { return true; };
        port.active = [] { return true; };
        port.sessionId = [this] { return id; };
        port.record = [this] { return &record; };
        port.session = [this] { return &session; };
        port.sessionUnattended = [] { return true; };
        port.hostAuthorized = [this] { return host->signedIn(); };
        port.peerName = [] { return QStringLiteral("Office"); };
        port.localCapabilities = [] { return QStringList{"screen.view", "input.control", "chat"}; };
        port.advertised = [] { return true; };
        port.updateRequired = [this] { return updateRequired; };
        port.updateRefusal = [](const QString& peer) { return QStringLiteral("update first: ") + peer; };
        port.postConsent = [this](QString, J body) -> QCoro::Task<> {
            consents.push_back(body);
            if (body.value("accept", false) && acceptRefused) {
                throw *acceptRefused;
            }
            co_return;
        };
        port.sendService = [this](const J& message) { service.push_back(message); };
        port.sendControl = [this](const J& message) { control.push_back(message); };
        port.controlChannel = [] { return nullptr; };
        port.enrolPossible = [] { return true; };
        port.enrolImpossible = [] {};
        port.transcript = [](QString, QString) -> QCoro::Task<std::optional<QString>> {
            co_return QStringLiteral("transcript");
        };
        port.displays = []() -> QCoro::Task<std::optional<J>> { co_return std::nullopt; };
        port.capture = [this](std::optional<QString>) -> QCoro::Task<> {
            if (duringCapture) {
                duringCapture();
            }
            co_return;
        };
        port.followControlDisplay = [] {};
        port.consentControl = []() -> QCoro::Task<bool> { co_return true; };
        port.setGrant = [this](const QStringList& grant) { record.granted = grant; };
        port.narrowToGrant = [this] {
            const QStringList narrowed = record.narrow(session["capabilities"]);
            session["capabilities"] = jsonList(narrowed);
            return narrowed;
        };
        port.showPicture = [] {};
        port.narrowAtService = [this](QString, QStringList capabilities) -> QCoro::Task<> {
            narrowedAtService = capabilities;
            co_return;
        };
        port.openInputGate = [this](bool control) { gates.push_back(control); };
        port.authorized = [this] { ++authorized; };
        port.end = [this](QString reason, std::optional<QString> display, bool remote) -> QCoro::Task<> {
            ends.push_back({reason, display, remote});
            co_return;
        };
        port.refuseWideningWhileHolding = [] {};
        port.showStatus = [this](const QString& text) { status = text; };
        port.clearMinimizeNote = [] {};
        port.windowWanted = [] {};
        port.changed = [] {};
        return port;
    }
};

std::vector<std::string> messageTypes(const std::vector<J>& messages) {
    std::vector<std::string> types;
    for (const J& message : messages) {
        types.push_back(message.value("type", ""));
    }
    return types;
}

class HostComponent : public ::testing::Test {
protected:
    static void SetUpTestSuite() { corvane::testing::ensureCoreApplication(); }

    void SetUp() override {
        runTask(settings.load(), 30000);
        settings.policy().enabled = true;
        settings.policy().grants.push_back(TrustedDevice{
            "ctl", "123456789", "Laptop", device.publicKeyBase64(),
            QStringList{"screen.view", "input.control"}, QDateTime::currentDateTimeUtc(), false});
        desk.host = &host;
    }

    // The controller's device-key answer to the challenge the host sent last.
    J keyAnswer() const {
        const J& challenge = desk.control.back();
        return deviceKeyResponse(device, QString::fromStdString(challenge.value("nonce", "")),
                                 QStringLiteral("transcript"), QStringLiteral("unattended"));
    }

    platform::MemorySecureStore store;
    corvane::testing::StandInAutostart autostart;
    UnattendedSettings settings{store, &autostart, quietSettingsPort()};
    DeviceIdentity device = DeviceIdentity::generate();
    FakeHostDesk desk;
    UnattendedHost host{settings, desk.port()};
};

TEST_F(HostComponent, ARefusedRequestIsDeclinedAtTheServiceAndEnds) {
    struct Case {
        const char* name;
        bool policyEnabled;
        bool updateRequired;
        std::optional<ApiError> acceptRefused;
        std::vector<bool> consents;         // accept, in the order they were posted
        std::optional<QString> endDisplay;  // none: the request stays, waiting for the sign-in
    };
    const ApiError mustUpdate(426, QStringLiteral("UPDATE_REQUIRED"), QStringLiteral("update"), std::nullopt,
                              std::nullopt, QStringLiteral("min_version"));
    const ApiError otherRefusal(409, QStringLiteral("SESSION_STATE"), QStringLiteral("no"));
    const std::vector<Case> cases{
        {"the policy allows it", true, false, std::nullopt, {true}, std::nullopt},
        {"access is off",
         false,
         false,
         std::nullopt,
         {false},
         QStringLiteral("Refused an unattended request from Office")},
        {"this version must update",
         true,
         true,
         std::nullopt,
         {false},
         QStringLiteral("update first: Office")},
        {"the service wants an update",
         true,
         false,
         mustUpdate,
         {true, false},
         QStringLiteral("update first: Office")},
        {"the service refuses otherwise",
         true,
         false,
         otherRefusal,
         {true},
         QStringLiteral("Could not answer the unattended request from Office")},
    };
    for (const Case& c : cases) {
        settings.policy().enabled = c.policyEnabled;
        desk.updateRequired = c.updateRequired;
        desk.acceptRefused = c.acceptRefused;
        desk.consents.clear();
        desk.ends.clear();
        desk.status.clear();
        host.reset();
        runTask(host.consent());
        std::vector<bool> consents;
        for (const J& body : desk.consents) {
            consents.push_back(body.value("accept", false));
        }
        EXPECT_EQ(consents, c.consents) << c.name;
        if (c.endDisplay) {
            ASSERT_EQ(desk.ends.size(), 1u) << c.name;
            EXPECT_EQ(desk.ends[0].reason, QStringLiteral("host_rejected")) << c.name;
            EXPECT_EQ(desk.ends[0].display, c.endDisplay) << c.name;
            EXPECT_TRUE(desk.ends[0].remote) << c.name;
        } else {
            EXPECT_TRUE(desk.ends.empty()) << c.name;
            EXPECT_EQ(desk.status, QStringLiteral("Verifying unattended request from Office")) << c.name;
            EXPECT_EQ(desk.consents[0]["capabilities"], J({"screen.view", "input.control"})) << c.name;
        }
    }
}

TEST_F(HostComponent, AControllerIsLetInOnlyToTheSessionItSignedInTo) {
    struct Case {
        const char* name;
        std::function<void(FakeHostDesk&)> duringCapture;
        bool authorized;
        std::optional<QString> endReason;  // none: no end
        std::vector<std::string> resultsSent;
    };
    const std::vector<Case> cases{
        {"all goes well", {}, true, std::nullopt, {"auth.result"}},
        {"the session changes during the capture",
         [](FakeHostDesk& d) { d.id = QStringLiteral("s2"); },
         false,
         std::nullopt,
         {}},
        {"the capture fails",
         [](FakeHostDesk&) { throw StateError(QStringLiteral("no screen")); },
         false,
         QStringLiteral("host_capture_ended"),
         {"auth.result"}},
    };
    for (const Case& c : cases) {
        desk = FakeHostDesk();
        desk.host = &host;
        host.reset();
        desk.duringCapture =
            c.duringCapture ? std::function<void()>([&] { c.duringCapture(desk); }) : nullptr;
        runTask(host.consent());
        host.startSignIn(QStringLiteral("s1"));
        ASSERT_EQ(messageTypes(desk.control), std::vector<std::string>{"auth.challenge"}) << c.name;
        runTask(host.authResponse(keyAnswer(), QStringLiteral("s1")), 30000);
        EXPECT_EQ(host.signedIn(), c.authorized) << c.name;
        EXPECT_EQ(desk.authorized, c.authorized ? 1 : 0) << c.name;
        EXPECT_EQ(desk.gates, c.authorized ? std::vector<bool>{true} : std::vector<bool>{}) << c.name;
        EXPECT_EQ(messageTypes(desk.service), c.authorized ? std::vector<std::string>{"session.authenticated"}
                                                           : std::vector<std::string>{})
            << c.name;
        std::vector<std::string> sent = messageTypes(desk.control);
        sent.erase(sent.begin());
        EXPECT_EQ(sent, c.resultsSent) << c.name;
        if (c.authorized) {
            // "chat" was requested and offered but the device's grant does not hold it.
            EXPECT_EQ(desk.narrowedAtService, (QStringList{"screen.view", "input.control"})) << c.name;
            EXPECT_TRUE(desk.control.back().value("ok", false)) << c.name;
        }
        ASSERT_EQ(desk.ends.size(), c.endReason ? 1u : 0u) << c.name;
        if (c.endReason) {
            EXPECT_EQ(desk.ends[0].reason, *c.endReason) << c.name;
        }
    }
}

}  // namespace
