// The desk client's input glue on its own, through its port: the control sequence shared by input
// and heartbeats, the host's gate following the session, the controller's blocked-input notes and
// a glue gone while its input parts live on.
#include <QSet>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "corvane/testing/print_qstring.h"
#include "corvane/testing/qt_application.h"
#include "input/desk_input_glue.h"
#include "platform/memory_secure_store.h"

using corvane::DeskInputGlue;
using corvane::DeskInputPort;
using corvane::ManualClock;
using corvane::json::Json;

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
        };
    }
};

class DeskInputGlueTest : public ::testing::Test {
protected:
    corvane::testing::CoreApplication app_{"desk_input_glue_test"};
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

}  // namespace
