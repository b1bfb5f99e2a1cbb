// A hostile partner floods the live session with requests that make the other side answer. Two
// desks through the local service with real peer connections: whatever it asks, the answering
// side holds at most its control channel's ceiling for it, answers at its pace, keeps the session
// usable, and has let everything go once the session ended.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <functional>

#include "platform/clipboard.h"
#include "rtc/data_channel.h"
#include "rtc/video_renderer.h"
#include "support/desk_fixture.h"
#include "support/message_type.h"
#include "support/resident_memory.h"

using namespace corvane;
using corvane::testing::DeskStorage;
using corvane::testing::kFloodAhead;
using corvane::testing::kFloodGrowthAllowed;
using corvane::testing::kMediaPatience;
using corvane::testing::kMiB;
using corvane::testing::messageType;
using corvane::testing::residentBytes;
using corvane::testing::runEventsFor;
using corvane::testing::runTask;
using corvane::testing::settledResidentBytes;
using corvane::testing::waitUntil;
using Json = nlohmann::ordered_json;

namespace {

constexpr int kFlood = 100000;
// The most a control channel holds for the partner.
constexpr quint64 kControlCeiling = 1024 * 1024;
// A few answers at once, then one per half second.
constexpr int kBurst = 4;
constexpr int kIntervalMs = 500;

// What one flood did to the answering side.
struct AnswerFloodResult {
    int requestsArrived = 0;
    int answers = 0;
    quint64 peakBuffered = 0;  // the answering side's control channel, after each request
    qint64 peakResident = 0;
    qint64 elapsedMs = 0;
};

// Sends count requests from one channel as fast as it takes them, and watches the other side.
AnswerFloodResult flood(rtc::DataChannel* from, rtc::DataChannel* answerer, int count,
                        const std::function<QString(int)>& request, const QString& answerType) {
    const QString requestType = messageType(request(0));
    AnswerFloodResult result;
    QElapsedTimer clock;
    clock.start();
    QObject context;
    // Connected after the desk's own handler: it runs once the request was answered.
    QObject::connect(answerer, &rtc::DataChannel::textReceived, &context, [&](const QString& text) {
        if (messageType(text) != requestType) {
            return;  // the session's own messages
        }
        ++result.requestsArrived;
        result.peakBuffered = std::max(result.peakBuffered, answerer->bufferedAmount());
        if (result.requestsArrived % 1000 == 0) {
            result.peakResident = std::max(result.peakResident, residentBytes());
        }
    });
    QObject::connect(from, &rtc::DataChannel::textReceived, &context, [&](const QString& text) {
        if (messageType(text) == answerType) {
            ++result.answers;
        }
    });
    for (int i = 0; i < count; ++i) {
        // Both desks share this thread, which a real flooder's sending never takes from the host:
        // the flood keeps at most kFloodAhead requests ahead of what the answering side took in, so it
        // comes as fast as that side takes it. The flooder's own channel takes no more than its
        // ceiling either: wait until it does.
        while (i - result.requestsArrived > kFloodAhead || !from->sendText(request(i))) {
            if (!from->isOpen()) {
                ADD_FAILURE() << "the flooding side's channel closed after " << i << " requests";
                return result;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
    }
    EXPECT_TRUE(waitUntil([&] { return result.requestsArrived == count; }, 120000))
        << result.requestsArrived << " of " << count << " requests arrived";
    // Answers still on their way arrive.
    waitUntil([&] { return answerer->bufferedAmount() == 0; }, 30000);
    QCoreApplication::processEvents();
    result.elapsedMs = clock.elapsed();
    result.peakResident = std::max(result.peakResident, residentBytes());
    return result;
}

struct FloodKind {
    const char* type;
    bool fromController;  // the controller asks, the host answers; else the other way round
    const char* answerType;
    std::function<QString(int)> request;
};

QString withId(const char* type, int i) {
    return QStringLiteral(R"({"v":1,"type":"%1","id":"r%2"})").arg(QLatin1String(type)).arg(i);
}

class AnswerFloodTest : public corvane::testing::DeskFixture {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) {
            GTEST_SKIP() << "needs the harness's X server";
        }
        startService(service::ServiceConfig());
        host_ = desk(hostStorage_, hostClipboard_, "Office PC");
        controller_ = desk(controllerStorage_, controllerClipboard_, "Laptop");
    }

    std::unique_ptr<DeskClient> desk(DeskStorage& storage, platform::Clipboard& clipboard,
                                     const QString& name) {
        storage.preferences.setValue("name", name);
        auto client =
            startDesk(storage, nullptr, [&](DeskClientSetup& setup) { setup.clipboard = &clipboard; });
        EXPECT_TRUE(waitUntil([&] { return client->online(); })) << client->error().toStdString();
        return client;
    }

    void connect() {
        ConsentChoice choice;
        choice.clipboardFromHost = true;
        runTask(controller_->request(host_->publicId()));
        ASSERT_TRUE(waitUntil([&] { return host_->pending() && controller_->pending(); }));
        runTask(host_->consent(true, std::nullopt, choice));
        ASSERT_TRUE(waitUntil(
            [&] {
                return host_->peerConnected() && controller_->peerConnected() && host_->controlChannel() &&
                       host_->controlChannel()->isOpen() && controller_->controlChannel() &&
                       controller_->controlChannel()->isOpen() && host_->peerFeatures().has("quality");
            },
            kMediaPatience))
            << controller_->display().toStdString() << " / " << controller_->error().toStdString();
        ASSERT_TRUE(
            waitUntil([&] { return !controller_->videoRenderer()->latestFrame().isNull(); }, kMediaPatience));
    }

    // An ordinary message still goes through after the flood.
    void chatStillWorks(const QString& text) {
        ASSERT_TRUE(controller_->chat(text));
        EXPECT_TRUE(waitUntil(
            [&] { return !host_->chatMessages().isEmpty() && host_->chatMessages().last().text == text; },
            30000))
            << "the session is no longer usable after the flood";
    }

    platform::MemoryClipboard hostClipboard_;
    platform::MemoryClipboard controllerClipboard_;
    DeskStorage hostStorage_;
    DeskStorage controllerStorage_;
    std::unique_ptr<DeskClient> host_;
    std::unique_ptr<DeskClient> controller_;
};

}  // namespace

// 100,000 requests for a 16 KiB clipboard once made the host queue every answer: 1.4 GiB held,
// even after the session ended.
TEST_F(AnswerFloodTest, ClipboardRequestsCannotMakeTheHostHoldTheirAnswers) {
    hostClipboard_.setText(QString(16 * 1024, QLatin1Char('c')));
    connect();
    const qint64 before = settledResidentBytes();
    const AnswerFloodResult result = flood(
        controller_->controlChannel(), host_->controlChannel(), kFlood,
        [](int i) { return withId("clipboard.request", i); }, QStringLiteral("clipboard"));
    std::printf(
        "clipboard.request flood: %d answers in %lld ms, host's channel held at most %llu bytes, "
        "resident memory +%lld KiB\n",
        result.answers, static_cast<long long>(result.elapsedMs),
        static_cast<unsigned long long>(result.peakBuffered),
        static_cast<long long>((result.peakResident - before) / 1024));
    std::fflush(stdout);
    EXPECT_LE(result.peakBuffered, kControlCeiling);
    EXPECT_LE(result.peakResident - before, kFloodGrowthAllowed);
    EXPECT_GE(result.answers, kBurst);
    EXPECT_LE(result.answers, kBurst + result.elapsedMs / kIntervalMs + 1);
    ASSERT_TRUE(host_->active());

    // The session is usable: chat goes through, and a request after a pause is answered.
    chatStillWorks(QStringLiteral("still there?"));
    hostClipboard_.setText(QStringLiteral("after the flood"));
    runEventsFor(kIntervalMs);
    controller_->requestClipboard();
    EXPECT_TRUE(waitUntil([&] { return controllerClipboard_.text() == "after the flood"; }, 30000));

    // Nothing of the session stays behind on the host.
    runTask(controller_->end(controller_->ownStopCode()));
    ASSERT_TRUE(waitUntil([&] { return !host_->active() && !controller_->active(); }, 30000));
    EXPECT_EQ(host_->controlChannel(), nullptr);
    EXPECT_LE(residentBytes() - before, kFloodGrowthAllowed);
}

// Every other request that makes its receiver answer: the answers come at their pace, the
// answering channel holds no more than its ceiling, and the session goes on.
TEST_F(AnswerFloodTest, EveryAnsweringRequestIsAnsweredAtItsPace) {
    const FloodKind kinds[] = {
        {"window.minimize", true, "window.result", [](int i) { return withId("window.minimize", i); }},
        {"sound.request", true, "sound.reply", [](int i) { return withId("sound.request", i); }},
        {"recording", true, "recording.seen",
         [](int i) {
             return QStringLiteral(R"({"v":1,"type":"recording","state":"%1"})")
                 .arg(i % 2 == 0 ? "started" : "stopped");
         }},
        {"features", true, "quality.state",
         [](int) {
             return QStringLiteral(
                 R"({"v":1,"type":"features","features":["sound.request","media.renegotiate","quality"]})");
         }},
        {"media.offer", false, "media.answer",
         [](int i) {
             return QStringLiteral(R"({"v":1,"type":"media.offer","id":"o%1","sdp":"v=0"})").arg(i);
         }},
    };
    connect();
    const qint64 before = settledResidentBytes();
    for (const FloodKind& kind : kinds) {
        SCOPED_TRACE(kind.type);
        rtc::DataChannel* asking =
            kind.fromController ? controller_->controlChannel() : host_->controlChannel();
        rtc::DataChannel* answering =
            kind.fromController ? host_->controlChannel() : controller_->controlChannel();
        ASSERT_NE(asking, nullptr);
        ASSERT_NE(answering, nullptr);
        const AnswerFloodResult result = flood(asking, answering, kFlood, kind.request, kind.answerType);
        std::printf(
            "%s flood: %d answers in %lld ms, answering channel held at most %llu bytes, resident "
            "memory +%lld KiB\n",
            kind.type, result.answers, static_cast<long long>(result.elapsedMs),
            static_cast<unsigned long long>(result.peakBuffered),
            static_cast<long long>((result.peakResident - before) / 1024));
        std::fflush(stdout);
        EXPECT_LE(result.peakBuffered, kControlCeiling);
        EXPECT_LE(result.peakResident - before, kFloodGrowthAllowed);
        // The host also reports its quality every few seconds by itself.
        const int unasked =
            kind.answerType == QLatin1String("quality.state") ? 2 + result.elapsedMs / 1000 : 0;
        EXPECT_LE(result.answers, kBurst + result.elapsedMs / kIntervalMs + 1 + unasked);
        ASSERT_TRUE(host_->active() && controller_->active());
        chatStillWorks(QStringLiteral("after %1").arg(kind.type));
        runEventsFor(kIntervalMs * kBurst);
    }
    runTask(controller_->end(controller_->ownStopCode()));
    ASSERT_TRUE(waitUntil([&] { return !host_->active() && !controller_->active(); }, 30000));
    EXPECT_EQ(host_->controlChannel(), nullptr);
    EXPECT_EQ(controller_->controlChannel(), nullptr);
    EXPECT_LE(residentBytes() - before, kFloodGrowthAllowed);
}

// Messages that make no answer still wait on the host until its event loop takes them: a partner
// that sends them faster than that, here 600,000 while the host's loop does not run, once made the
// host keep them all. The host keeps a bounded amount and ends the session with the reason.
TEST_F(AnswerFloodTest, MessagesSentFasterThanTheHostTakesThemInEndTheSessionWithBoundedMemory) {
    constexpr int kUnanswered = 600000;
    connect();
    const qint64 before = settledResidentBytes();
    rtc::DataChannel* flooding = controller_->controlChannel();
    // Everything goes out without this process's event loop taking any of it in; in batches that
    // leave the sending side, so what grows is what waits on the host.
    constexpr int kBatch = 10000;
    flooding->setCeiling(64 * kMiB);
    QElapsedTimer sending;
    sending.start();
    for (int sent = 0; sent < kUnanswered; sent += kBatch) {
        for (int i = sent; i < sent + kBatch; ++i) {
            ASSERT_TRUE(
                flooding->sendText(QStringLiteral(R"({"v":1,"type":"heartbeat","seq":%1})").arg(i + 1)));
        }
        while (flooding->bufferedAmount() > 0 && sending.elapsed() < 120000) {
            QThread::msleep(10);
        }
    }
    QThread::msleep(1000);  // the last ones reach the host's channel
    const qint64 waiting = residentBytes() - before;
    std::printf("%d unanswered messages sent in %lld ms: resident memory +%lld KiB while they waited\n",
                kUnanswered, static_cast<long long>(sending.elapsed()),
                static_cast<long long>(waiting / 1024));
    std::fflush(stdout);
    EXPECT_LE(waiting, kFloodGrowthAllowed);

    ASSERT_TRUE(waitUntil([&] { return !host_->active(); }, 60000)) << "the host went on with the session";
    EXPECT_EQ(host_->endReason(), "connection_lost");
    EXPECT_TRUE(host_->hostNotice().contains("could no longer be received"))
        << host_->hostNotice().toStdString();
    ASSERT_TRUE(waitUntil([&] { return !controller_->active(); }, 30000));
    EXPECT_LE(residentBytes() - before, kFloodGrowthAllowed);
}
