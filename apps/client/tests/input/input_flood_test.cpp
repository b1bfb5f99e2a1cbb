// A hostile controller with keyboard and mouse floods the host with control messages that make it
// work without answering: heartbeats and inputs that reach the input helper, and the other kinds
// the host acts on. Two desks through the local service over a real peer connection, a real
// corvane-input on the host's Xvfb display and an X client recording what reaches it: the host
// holds a bounded amount for the flood, gives it back, keeps remote control on, and the
// controller's next pointer move is carried out.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cmath>
#include <functional>

#include "corvane/testing/patience.h"
#include "platform/clipboard.h"
#include "rtc/data_channel.h"
#include "support/desk_fixture.h"
#include "support/message_type.h"
#include "support/resident_memory.h"
#include "support/x_event_recorder.h"

using namespace corvane;
using corvane::testing::DeskStorage;
using corvane::testing::EventRecorder;
using corvane::testing::kFloodAhead;
using corvane::testing::kFloodGrowthAllowed;
using corvane::testing::kMediaPatience;
using corvane::testing::messageType;
using corvane::testing::residentBytes;
using corvane::testing::runEventsFor;
using corvane::testing::runTask;
using corvane::testing::settledResidentBytes;
using corvane::testing::waitUntil;
using Json = nlohmann::ordered_json;

namespace {

// The recorder's line for a pointer move to the fractions x and y of the 1920x1080 screen.
QString motionLine(double x, double y) {
    return QStringLiteral("motion %1 %2").arg(std::lround(1919 * x)).arg(std::lround(1079 * y));
}

struct FloodResult {
    int arrived = 0;
    qint64 peakGrowth = 0;  // over the resident memory before the flood
    qint64 elapsedMs = 0;
};

class InputFloodTest : public corvane::testing::DeskFixture {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) {
            GTEST_SKIP() << "needs the harness's X server";
        }
        qunsetenv("CORVANE_INPUT_BACKEND");
        qputenv("CORVANE_INPUT_HELPER", CORVANE_INPUT_BINARY);
        startService(service::ServiceConfig());
        host_ = desk(hostStorage_, hostClipboard_, "Office PC");
        controller_ = desk(controllerStorage_, controllerClipboard_, "Laptop");
        ASSERT_TRUE(waitUntil([&] { return !host_->initializing(); }));
        host_->setControlEligible(true);
        ASSERT_TRUE(host_->inputSupported()) << host_->inputStatus().toStdString();
        recorder_ = std::make_unique<EventRecorder>(QStringLiteral(X_EVENT_RECORDER));
    }

    void TearDown() override {
        controller_.reset();
        host_.reset();
        recorder_.reset();
        qunsetenv("CORVANE_INPUT_HELPER");
    }

    std::unique_ptr<DeskClient> desk(DeskStorage& storage, platform::Clipboard& clipboard,
                                     const QString& name) {
        storage.preferences.setValue("name", name);
        auto client =
            startDesk(storage, nullptr, [&](DeskClientSetup& setup) { setup.clipboard = &clipboard; });
        EXPECT_TRUE(waitUntil([&] { return client->online(); })) << client->error().toStdString();
        return client;
    }

    // The controller asks, the host allows keyboard, mouse and its clipboard; the picture runs.
    void connect() {
        runTask(controller_->request(host_->publicId()));
        ASSERT_TRUE(waitUntil([&] { return host_->pending() && controller_->pending(); }));
        ConsentChoice choice;
        choice.control = true;
        choice.clipboardToHost = true;
        runTask(host_->consent(true, std::nullopt, choice));
        ASSERT_TRUE(waitUntil(
            [&] {
                return host_->peerConnected() && controller_->peerConnected() && host_->controlChannel() &&
                       host_->controlChannel()->isOpen() && controller_->controlChannel() &&
                       controller_->controlChannel()->isOpen() && host_->peerFeatures().has("quality");
            },
            kMediaPatience))
            << controller_->display().toStdString() << " / " << controller_->error().toStdString();
        ASSERT_TRUE(controller_->canControl());
        // Input reaches the host before the flood.
        moveAndSee(0.01, 0.01);
    }

    // The controller's own pointer move is carried out on the host.
    void moveAndSee(double x, double y) {
        controller_->sendInput(Json{{"kind", "pointer_move"}, {"x", x}, {"y", y}, {"button", 0}});
        EXPECT_TRUE(recorder_->saw({motionLine(x, y)}, 30000))
            << "the pointer move was not carried out: " << recorder_->output().right(300).toStdString();
    }

    // Remote control is still on at both ends, with nothing to tell the person at the host.
    void controlStillOn() {
        EXPECT_TRUE(host_->active() && controller_->active());
        EXPECT_TRUE(host_->capabilities().contains("input.control"));
        EXPECT_TRUE(controller_->canControl());
        EXPECT_EQ(host_->error(), "");
    }

    // Sends count messages from the controller's control channel as fast as it takes them and
    // watches the host's resident memory while they arrive.
    FloodResult flood(int count, const std::function<QString(int)>& message, qint64 before) {
        const QString type = messageType(message(0));
        rtc::DataChannel* from = controller_->controlChannel();
        rtc::DataChannel* to = host_->controlChannel();
        FloodResult result;
        if (from == nullptr || to == nullptr) {
            ADD_FAILURE() << "no control channel";
            return result;
        }
        QElapsedTimer clock;
        clock.start();
        QObject context;
        QObject::connect(to, &rtc::DataChannel::textReceived, &context, [&](const QString& text) {
            // The controller's own messages of the type count too.
            if (messageType(text) == type && ++result.arrived % 1000 == 0) {
                result.peakGrowth = std::max(result.peakGrowth, residentBytes() - before);
            }
        });
        for (int i = 0; i < count; ++i) {
            // The host shares this thread with the flood's sender, which a real attacker's sending
            // never takes from it: the sender keeps at most kFloodAhead messages ahead of what the host
            // took in, so the flood comes as fast as the host takes it, not as fast as the
            // loopback carries it to a host that is not given its turn.
            while (i - result.arrived > kFloodAhead || !from->sendText(message(i))) {
                if (!from->isOpen()) {
                    ADD_FAILURE() << "the controller's channel closed after " << i << " messages";
                    return result;
                }
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            }
        }
        EXPECT_TRUE(waitUntil([&] { return result.arrived >= count; }, 180000))
            << result.arrived << " of " << count << " arrived";
        QCoreApplication::processEvents();
        result.peakGrowth = std::max(result.peakGrowth, residentBytes() - before);
        result.elapsedMs = clock.elapsed();
        return result;
    }

    // Sequence numbers for inputs the test sends itself: above every one the controller used.
    qint64 nextSeq() { return seq_ = std::max<qint64>(seq_, controller_->controlSeq()) + 1; }

    platform::MemoryClipboard hostClipboard_;
    platform::MemoryClipboard controllerClipboard_;
    DeskStorage hostStorage_;
    DeskStorage controllerStorage_;
    std::unique_ptr<DeskClient> host_;
    std::unique_ptr<DeskClient> controller_;
    std::unique_ptr<EventRecorder> recorder_;
    qint64 seq_ = 0;
};

}  // namespace

// 300,000 heartbeats once queued as many calls to the input helper: the host went from 148 to
// 900 MiB, froze for seconds and turned remote control off, and a pointer move sent afterwards was
// not carried out.
TEST_F(InputFloodTest, AHeartbeatFloodQueuesNoHelperWork) {
    connect();
    const qint64 before = settledResidentBytes();
    const FloodResult result = flood(
        300000, [](int i) { return QStringLiteral(R"({"v":1,"type":"heartbeat","seq":%1})").arg(i + 1); },
        before);
    std::printf("300,000 heartbeats in %lld ms: the host's resident memory at most +%lld KiB\n",
                static_cast<long long>(result.elapsedMs), static_cast<long long>(result.peakGrowth / 1024));
    std::fflush(stdout);
    EXPECT_LE(result.peakGrowth, kFloodGrowthAllowed);
    controlStillOn();
    moveAndSee(0.1, 0.1);
    EXPECT_LE(residentBytes() - before, kFloodGrowthAllowed);

    runTask(controller_->end(controller_->ownStopCode()));
    ASSERT_TRUE(waitUntil([&] { return !host_->active() && !controller_->active(); }, 30000));
    EXPECT_LE(residentBytes() - before, kFloodGrowthAllowed);
}

// Every other kind of control message the host acts on without answering, each flooded in turn:
// what the host holds for it stays bounded and remote control goes on. A flood of pointer moves
// once kept the host's event loop from its input helper until the move after it was lost, 20,000
// "release_all" all waited (+86 MiB), and so did 20,000 taps, each with its message's handling.
TEST_F(InputFloodTest, EveryKindThatMakesTheHostWorkStaysBounded) {
    connect();
    const int epoch = controller_->epoch();
    const auto input = [this, epoch](const Json& event) {
        return QString::fromStdString(Json{
            {"v", 1}, {"type", "input"}, {"permissionEpoch", epoch}, {"seq", nextSeq()}, {"event", event}}
                                          .dump());
    };
    struct Kind {
        const char* name;
        int count;
        std::function<QString(int)> message;
    };
    const Kind kinds[] = {
        {"pointer moves", 50000,
         [&](int i) {
             return input(Json{{"kind", "pointer_move"}, {"x", 0.5 + (i % 100) / 1000.0}, {"y", 0.5}});
         }},
        // Fast enough for a burst of typing: up to 20,064 of them wait for the helper.
        {"key taps", 20000,
         [&](int i) {
             return input(Json{{"kind", i % 2 == 0 ? "key_down" : "key_up"}, {"code", "KeyA"}, {"key", "a"}});
         }},
        {"wheel", 20000,
         [&](int) {
             return input(Json{{"kind", "wheel"}, {"deltaX", 0}, {"deltaY", 120}});
         }},
        {"release all", 20000,
         [&](int) {
             return input(Json{{"kind", "release_all"}});
         }},
        {"inactivity.keep", 50000, [](int) { return QStringLiteral(R"({"v":1,"type":"inactivity.keep"})"); }},
        {"quality.report", 50000,
         [](int) {
             return QStringLiteral(R"({"v":1,"type":"quality.report","freezes":1,"dropped":2,"fps":30})");
         }},
        {"signaling", 50000,
         [](int i) {
             return QStringLiteral(R"({"v":1,"type":"signaling","state":"%1"})")
                 .arg(i % 2 == 0 ? "lost" : "back");
         }},
        {"hello", 50000,
         [](int) { return QStringLiteral(R"({"v":1,"type":"hello","methods":["device-key"]})"); }},
        {"chat", 20000,
         [](int i) {
             return QStringLiteral(R"({"v":1,"type":"chat","id":"c%1","text":"%2","sentAt":1700000000000})")
                 .arg(i)
                 .arg(QString(1000, QLatin1Char('x')));
         }},
        {"clipboard", 20000,
         [](int i) {
             return QStringLiteral(
                        R"({"v":1,"type":"clipboard","id":"k%1","text":"%2","sentAt":1700000000000})")
                 .arg(i)
                 .arg(QString(8000, QLatin1Char('y')));
         }},
        {"auth.unsupported", 50000,
         [](int) { return QStringLiteral(R"({"v":1,"type":"auth.unsupported","nonce":"n","reason":"r"})"); }},
        {"media.answer", 50000,
         [](int i) {
             return QStringLiteral(R"({"v":1,"type":"media.answer","inReplyTo":"o%1","error":"no"})").arg(i);
         }},
    };
    const qint64 before = settledResidentBytes();
    int round = 0;
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const FloodResult result = flood(kind.count, kind.message, before);
        std::printf("%d %s in %lld ms: the host's resident memory at most +%lld KiB\n", kind.count, kind.name,
                    static_cast<long long>(result.elapsedMs),
                    static_cast<long long>(result.peakGrowth / 1024));
        std::fflush(stdout);
        EXPECT_LE(result.peakGrowth, kFloodGrowthAllowed);
        controlStillOn();
        // A pointer move after the flood is carried out. The test's own inputs carry sequence
        // numbers above the controller's, so the moves come from the test too; one that finds the
        // host's queue still full of the flood is dropped, and the next one goes. The host carries
        // out what it queued in order, which on a busy machine takes minutes: the test waits while
        // the X server still receives the flood's events, and gives up after a minute in which
        // nothing at all arrived.
        const double at = 0.02 + 0.01 * ++round;
        QElapsedTimer quiet;
        quiet.start();
        qsizetype recorded = recorder_->output().size();
        bool moved = false;
        while (!moved && quiet.elapsed() < corvane::testing::patientMs(60000)) {
            controller_->controlChannel()->sendText(
                input(Json{{"kind", "pointer_move"}, {"x", at}, {"y", at}}));
            moved = recorder_->saw({motionLine(at, at)}, 1000);
            if (recorder_->output().size() != recorded) {
                recorded = recorder_->output().size();
                quiet.restart();
            }
        }
        EXPECT_TRUE(moved) << "the session is no longer usable: "
                           << recorder_->output().right(300).toStdString();
        if (::testing::Test::HasFailure()) {
            break;
        }
    }
    runTask(controller_->end(controller_->ownStopCode()));
    ASSERT_TRUE(waitUntil([&] { return !host_->active() && !controller_->active(); }, 30000));
    EXPECT_LE(residentBytes() - before, kFloodGrowthAllowed);
}
