// The desk client's input glue on its own, through its port: the control sequence shared by input
// and heartbeats, the host's gate following the session, the controller's blocked-input notes, a
// glue gone while its input parts live on, and a host whose input helper is slow to start.
#include <QDir>
#include <QFile>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "../support/listing_helper.h"
#include "../support/stand_in_helper.h"
#include "corvane/testing/print_qstring.h"
#include "corvane/testing/qt_application.h"
#include "corvane/testing/run_task.h"
#include "corvane/testing/wait_until.h"
#include "input/desk_input_glue.h"
#include "input/native_input.h"
#include "platform/memory_secure_store.h"

using corvane::DeskInputGlue;
using corvane::DeskInputPort;
using corvane::HostHelper;
using corvane::ManualClock;
using corvane::json::Json;
using corvane::testing::runTask;
using corvane::testing::waitUntil;

namespace {

const QString kControl = QStringLiteral("input.control");

// The rest of the desk client as the glue sees it: plain facts and a record of what it was told.
struct FakeDesk {
    QString sessionId = QStringLiteral("s1");
    int epoch = 3;
    bool host = false;
    bool pending = false;
    bool hostAuthorized = true;
    bool canSend = true;
    QSet<QString> capabilities;
    std::vector<Json> sent;
    QStringList notes;
    QStringList errors;
    QStringList cleared;
    int supportKnown = 0;

    DeskInputPort port() {
        return DeskInputPort{
            .sessionId = [this] { return sessionId; },
            .epoch = [this] { return epoch; },
            .hasSession = [this] { return !sessionId.isEmpty(); },
            .host = [this] { return host; },
            .pending = [this] { return pending; },
            .active = [this] { return !sessionId.isEmpty() && !pending; },
            .hostAuthorized = [this] { return hostAuthorized; },
            .capabilities = [this] { return capabilities; },
            .canSend = [this] { return canSend; },
            .capturedDisplay = [] { return std::optional<QString>(); },
            .noteActivity = [] {},
            .sendControl =
                [this](const Json& message) {
                    sent.push_back(message);
                    return true;
                },
            .notify = [this](const QString& text) { notes << text; },
            .showError = [this](const QString& text) { errors << text; },
            .changed = [] {},
            .refuseWideningWhileHolding = [] {},
            .sessionCapabilities = [] { return QStringList(); },
            .recordControlGrant = [](bool) {},
            .postPermissions = [](QString, QStringList, bool) -> QCoro::Task<> { co_return; },
            .narrowLocally = [](const QStringList&) {},
            .clearError = [this](const QString& text) { cleared << text; },
            .inputSupportKnown = [this] { ++supportKnown; },
        };
    }

    // The reasons of the "input.blocked" messages sent so far.
    QStringList blockedReasons() const {
        QStringList reasons;
        for (const Json& message : sent) {
            if (message.value("type", "") == "input.blocked") {
                reasons << QString::fromStdString(message.value("reason", ""));
            }
        }
        return reasons;
    }
};

class DeskInputGlueTest : public ::testing::Test {
protected:
    corvane::testing::CoreApplication app_{"desk_input_glue_test"};
    // Sessions whose set opens the gate need a helper that answers.
    corvane::testing::StandInHelper helper_;
    ManualClock clock_;
    corvane::platform::MemorySecureStore secrets_;
    FakeDesk desk_;
    std::unique_ptr<DeskInputGlue> glue_ = std::make_unique<DeskInputGlue>(clock_, secrets_, desk_.port());

    bool gateOpen() const { return glue_->parts()->host.gate().open(); }
};

TEST_F(DeskInputGlueTest, InputAndHeartbeatsShareOneRisingSequenceUnderTheSessionEpoch) {
    const Json click = Json::parse(R"({"kind":"mouse","action":"down","button":"left","x":0.5,"y":0.5})");
    glue_->controller().sendInput(click);
    EXPECT_EQ(glue_->nextControlSeq(), 2);  // a heartbeat between two events
    desk_.epoch = 4;
    glue_->controller().sendInput(click);
    desk_.canSend = false;
    glue_->controller().sendInput(click);

    ASSERT_EQ(desk_.sent.size(), 2u);
    EXPECT_EQ(desk_.sent[0]["type"], "input");
    EXPECT_EQ(desk_.sent[0]["seq"], 1);
    EXPECT_EQ(desk_.sent[0]["permissionEpoch"], 3);
    EXPECT_EQ(desk_.sent[0]["event"], click);
    EXPECT_EQ(desk_.sent[1]["seq"], 3);
    EXPECT_EQ(desk_.sent[1]["permissionEpoch"], 4);
    EXPECT_EQ(glue_->controlSeq(), 3);
}

struct GateCase {
    const char* name;
    bool host;
    bool pending;
    bool authorized;
    bool control;
    bool open;
};

class DeskInputGate : public DeskInputGlueTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(DeskInputGate, FollowsTheSessionAtItsStartAndAtEveryNewSet) {
    const GateCase& c = GetParam();
    desk_.host = c.host;
    desk_.pending = c.pending;
    desk_.hostAuthorized = c.authorized;
    if (c.control) {
        desk_.capabilities << kControl;
    }
    if (!c.pending) {
        glue_->sessionStarted();
        EXPECT_EQ(gateOpen(), c.open) << "at the start";
    }
    glue_->permissionsChanged();
    EXPECT_EQ(gateOpen(), c.open) << "after a new set";

    // A later set without keyboard and mouse closes a gate the host had opened.
    desk_.capabilities.clear();
    glue_->permissionsChanged();
    EXPECT_EQ(gateOpen(), false);
}

INSTANTIATE_TEST_SUITE_P(Cases, DeskInputGate,
                         ::testing::Values(GateCase{"HostGranted", true, false, true, true, true},
                                           GateCase{"HostNotGranted", true, false, true, false, false},
                                           GateCase{"HostNotAuthorized", true, false, false, true, false},
                                           GateCase{"HostStillPending", true, true, true, true, false},
                                           GateCase{"Controller", false, false, true, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DeskInputGlueTest, BlockedInputIsToldOnlyToAControllerInASession) {
    const Json blocked = Json::parse(R"({"type":"input.blocked","reason":"host_confirming"})");
    glue_->inputBlocked(blocked);
    ASSERT_EQ(desk_.notes.size(), 1);
    EXPECT_TRUE(desk_.notes[0].contains(QStringLiteral("paused")));

    desk_.host = true;
    glue_->inputBlocked(blocked);
    desk_.host = false;
    desk_.sessionId.clear();
    glue_->inputBlocked(blocked);
    EXPECT_EQ(desk_.notes.size(), 1);
}

TEST_F(DeskInputGlueTest, PartsThatOutliveTheGlueNoLongerReachTheDesk) {
    const std::shared_ptr<corvane::DeskInput> parts = glue_->parts();
    glue_.reset();
    parts->controller.sendInput(Json::parse(R"({"kind":"mouse","action":"move","x":0.1,"y":0.1})"));
    EXPECT_TRUE(desk_.sent.empty());
}

// An input helper that starts, and answers only once the test lets it ("go").
class GatedHelper {
public:
    GatedHelper() {
        QFile script(dir_.filePath("helper.sh"));
        script.open(QIODevice::WriteOnly);
        script.write(R"sh(#!/bin/sh
dir=$(dirname "$0")
echo start >> "$dir/starts"
while [ ! -e "$dir/go" ]; do sleep 0.05; done
exec sed -u -e 's/.*"requestId":"\([^"]*\)".*/{"ok":true,"requestId":"\1","result":{"supported":true,"displays":[{"id":"DP-1"}]}}/'
)sh");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("CORVANE_INPUT_HELPER", script.fileName().toLocal8Bit());
    }
    ~GatedHelper() { qunsetenv("CORVANE_INPUT_HELPER"); }

    void go() { QFile(dir_.filePath("go")).open(QIODevice::WriteOnly); }
    int starts() const {
        QFile file(dir_.filePath("starts"));
        return file.open(QIODevice::ReadOnly) ? static_cast<int>(file.readAll().count('\n')) : 0;
    }

private:
    QTemporaryDir dir_;
};

// The host's side with a helper that is slow to start: a session of the desk waits for it nowhere
// but in its input.
class SlowHelperHost : public DeskInputGlueTest {
protected:
    void SetUp() override {
        desk_.host = true;
        desk_.pending = true;
        glue_->setControlEligible(true);
    }

    // The request is answered with keyboard and mouse, and the service's set opens the gate.
    void allowControl() {
        EXPECT_TRUE(runTask(glue_->consentControl(true), 5000)) << "consent waits for nothing";
        desk_.pending = false;
        desk_.capabilities << kControl;
        glue_->sessionStarted();
    }

    corvane::NativeInput& native() { return glue_->nativeInput(); }

    GatedHelper slow_;
};

TEST_F(SlowHelperHost, TheSessionTakesOverTheStartUpHelperAndControlWaitsOnlyForItsAnswer) {
    glue_->probe();
    EXPECT_TRUE(glue_->inputSupported()) << "possible until the probe says otherwise";
    ASSERT_TRUE(waitUntil([&] { return slow_.starts() == 1; }, 20000));

    // The screen is chosen and control allowed while the helper still starts: nothing waits.
    EXPECT_EQ(runTask(glue_->controlTargetFor("DP-1"), 5000), std::nullopt) << "no listing known yet";
    allowControl();
    EXPECT_TRUE(gateOpen());
    EXPECT_TRUE(native().starting());

    // The controller's heartbeats learn why nothing happens yet, no more often than every 3 s.
    runTask(glue_->helperHeartbeat(desk_.sessionId));
    runTask(glue_->helperHeartbeat(desk_.sessionId));
    EXPECT_EQ(desk_.blockedReasons(), QStringList{"host_input_starting"});

    slow_.go();
    ASSERT_TRUE(waitUntil([&] { return native().available(); }, 20000));
    EXPECT_TRUE(native().running()) << "the session keeps its helper";
    EXPECT_EQ(desk_.supportKnown, 1);
    EXPECT_EQ(runTask(glue_->controlTargetFor("DP-1"), 5000), std::optional<QString>("DP-1"));
    runTask(glue_->helperHeartbeat(desk_.sessionId), 20000);
    EXPECT_EQ(glue_->parts()->helper.grantedEpoch(), desk_.epoch) << "granted once it answered";
    EXPECT_TRUE(desk_.errors.isEmpty()) << desk_.errors.join("; ").toStdString();
    EXPECT_EQ(slow_.starts(), 1) << "one start for the desk's start and its session";

    glue_->sessionEnded();
    EXPECT_FALSE(native().running());
}

TEST_F(SlowHelperHost, AStartThatTimesOutTurnsControlOffAndTheLineGoesOnceControlWorks) {
    glue_->controlTargetFor("DP-1");
    allowControl();
    // The helper does not answer within the 10 s of its start.
    ASSERT_TRUE(waitUntil([&] { return !gateOpen(); }, 40000));
    const QString line =
        "Remote keyboard and mouse were turned off: the input helper did not answer within 10 s of its "
        "start. Allow control again to retry.";
    ASSERT_TRUE(waitUntil([&] { return !desk_.errors.isEmpty(); }));
    EXPECT_EQ(desk_.errors, QStringList{line});
    EXPECT_EQ(desk_.blockedReasons(), QStringList{"host_input_failed"});
    EXPECT_TRUE(glue_->inputSupported()) << "the next session tries again";
    glue_->sessionEnded();

    // The next session's helper answers: the line goes once control works.
    slow_.go();
    desk_.sessionId = "s2";
    desk_.pending = true;
    desk_.capabilities.clear();
    glue_->sessionRequested();
    glue_->controlTargetFor("DP-1");
    allowControl();
    ASSERT_TRUE(waitUntil([&] { return !desk_.cleared.isEmpty(); }, 20000));
    EXPECT_EQ(desk_.cleared, QStringList{line});
    EXPECT_TRUE(gateOpen());
    EXPECT_EQ(slow_.starts(), 2) << "one start per session";
}

TEST_F(DeskInputGlueTest, TheControllerKeepsWhatTheHostToldOfItsHelperForItsStatusLine) {
    auto told = [&](const char* reason) {
        glue_->inputBlocked(Json{{"type", "input.blocked"}, {"reason", reason}});
    };
    EXPECT_EQ(glue_->hostHelper(), HostHelper::Ready);
    told("host_input_starting");
    EXPECT_EQ(glue_->hostHelper(), HostHelper::Starting);
    clock_.advance(std::chrono::milliseconds(5000));
    EXPECT_EQ(glue_->hostHelper(), HostHelper::Starting) << "the host tells it again every 3 s";
    clock_.advance(std::chrono::milliseconds(1000));
    EXPECT_EQ(glue_->hostHelper(), HostHelper::Ready) << "not told again: it answered";

    desk_.capabilities << kControl;
    glue_->permissionsChanged();
    told("host_input_failed");
    EXPECT_EQ(glue_->hostHelper(), HostHelper::Failed);
    desk_.capabilities.clear();
    glue_->permissionsChanged();
    EXPECT_EQ(glue_->hostHelper(), HostHelper::Failed) << "while control is off";
    desk_.capabilities << kControl;
    glue_->permissionsChanged();
    EXPECT_EQ(glue_->hostHelper(), HostHelper::Ready) << "control came back";

    told("host_input_failed");
    glue_->sessionEnded();
    EXPECT_EQ(glue_->hostHelper(), HostHelper::Ready);
    EXPECT_TRUE(desk_.notes.isEmpty()) << "the status line tells it, not a notice";
}

}  // namespace

namespace {

// A host whose helper lists one screen at the desk's start and two once a monitor is plugged in.
class PluggedInScreenHost : public DeskInputGlueTest {
protected:
    void SetUp() override {
        desk_.host = true;
        desk_.pending = true;
    }
    corvane::testing::ListingHelper listing_{R"([{"id":"0","name":"eDP-1","width":1920,"height":1080}])"};
};

// The screen choice once answered from the start-up listing alone: a monitor plugged in since was
// taken for a screen remote input cannot reach.
TEST_F(PluggedInScreenHost, AScreenTheLastListingLacksIsLookedUpWithTheSessionsHelper) {
    runTask(glue_->probe(), 20000);
    ASSERT_TRUE(glue_->inputSupported());
    ASSERT_EQ(glue_->nativeInput().displays().size(), 1u);
    listing_.list(R"([{"id":"0","name":"eDP-1","width":1920,"height":1080},)"
                  R"({"id":"1","name":"HDMI-1","width":2560,"height":1440}])");
    EXPECT_EQ(runTask(glue_->controlTargetFor("0"), 5000), std::optional<QString>("0")) << "listed: at once";
    EXPECT_EQ(runTask(glue_->controlTargetFor("1"), 20000), std::optional<QString>("1"));
    EXPECT_EQ(runTask(glue_->controlTargetFor("7"), 20000), std::nullopt);
    glue_->sessionEnded();
}

}  // namespace
