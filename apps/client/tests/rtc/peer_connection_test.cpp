#include <gtest/gtest.h>

#include "corvane/testing/print_qstring.h"
#include "forged_fingerprint.h"
#include "peer_pair.h"
#include "rtc/connection_route.h"
#include "rtc/data_channel.h"
#include "rtc/rtc_error.h"

using namespace corvane::rtc;
using corvane::rtc::testing::PeerPair;
using corvane::rtc::testing::withForgedFingerprint;
using corvane::testing::runTask;
using corvane::testing::waitUntil;

namespace {

class PeerConnectionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { corvane::rtc::testing::ensureApplication(); }
};

// The data channels a session opens, in the order it opens them, and the host's view of them.
struct Channels {
    DataChannel* controlAtController = nullptr;
    DataChannel* filesAtController = nullptr;
    std::vector<DataChannel*> atHost;

    explicit Channels(PeerPair& pair) {
        controlAtController = pair.controller->createDataChannel("corvane.control.v1");
        filesAtController = pair.controller->createDataChannel("corvane.files.v1");
        QObject::connect(pair.host.get(), &PeerConnection::dataChannel,
                         [this](DataChannel* channel) { atHost.push_back(channel); });
    }
    DataChannel* hostChannel(const QString& label) const {
        for (DataChannel* channel : atHost) {
            if (channel->label() == label) {
                return channel;
            }
        }
        return nullptr;
    }
};

}  // namespace

TEST_F(PeerConnectionTest, ControlChannelCarriesMessagesBothWaysOverADirectRoute) {
    PeerPair pair;
    pair.controller->addReceiveOnly(MediaKind::Video);
    pair.controller->addReceiveOnly(MediaKind::Audio);
    Channels channels(pair);
    runTask(pair.negotiate());
    ASSERT_TRUE(waitUntil([&] { return pair.bothConnected(); }));
    ASSERT_TRUE(waitUntil([&] {
        return channels.controlAtController->isOpen() && channels.hostChannel("corvane.control.v1") &&
               channels.hostChannel("corvane.control.v1")->isOpen() &&
               channels.hostChannel("corvane.files.v1");
    }));

    DataChannel* control = channels.hostChannel("corvane.control.v1");
    QStringList atHost;
    QStringList atController;
    QObject::connect(control, &DataChannel::textReceived, [&](const QString& text) { atHost << text; });
    QObject::connect(channels.controlAtController, &DataChannel::textReceived,
                     [&](const QString& text) { atController << text; });
    for (int seq = 1; seq <= 3; ++seq) {
        ASSERT_TRUE(channels.controlAtController->sendText(
            QString(R"({"v":1,"type":"heartbeat","seq":%1})").arg(seq)));
    }
    ASSERT_TRUE(control->sendText(QStringLiteral(u"{\"v\":1,\"type\":\"chat\",\"text\":\"héllo ☃\"}")));
    ASSERT_TRUE(waitUntil([&] { return atHost.size() == 3 && atController.size() == 1; }));
    EXPECT_EQ(atHost.last(), R"({"v":1,"type":"heartbeat","seq":3})");
    EXPECT_EQ(atController.first(), QStringLiteral(u"{\"v\":1,\"type\":\"chat\",\"text\":\"héllo ☃\"}"));

    // Binary frames arrive whole on the files channel.
    QByteArray received;
    QObject::connect(channels.hostChannel("corvane.files.v1"), &DataChannel::binaryReceived,
                     [&](const QByteArray& bytes) { received = bytes; });
    QByteArray chunk(16 * 1024, '\0');
    for (int i = 0; i < chunk.size(); ++i) {
        chunk[i] = static_cast<char>(i * 7);
    }
    ASSERT_TRUE(waitUntil([&] { return channels.filesAtController->isOpen(); }));
    ASSERT_TRUE(channels.filesAtController->sendBinary(chunk));
    ASSERT_TRUE(waitUntil([&] { return !received.isEmpty(); }));
    EXPECT_EQ(received, chunk);

    for (PeerConnection* side : {pair.controller.get(), pair.host.get()}) {
        const StatsReports reports = runTask(side->stats());
        const auto route = selectedRoute(reports);
        ASSERT_TRUE(route);
        EXPECT_EQ(route->label(), "Direct");
        EXPECT_EQ(route->toString(), "local=host remote=host");
        const bool hasCertificates = std::count_if(reports.begin(), reports.end(), [](const auto& r) {
                                         return r["type"] == "certificate";
                                     }) == 2;
        EXPECT_TRUE(hasCertificates);
    }
}

// A bulk sender keeps the buffered amount between the marks by awaiting drained(); everything
// arrives, in order, and a sender still waiting when the connection closes gets a failure.
TEST_F(PeerConnectionTest, BulkTransferIsPacedByTheBufferedAmount) {
    PeerPair pair;
    Channels channels(pair);
    runTask(pair.negotiate());
    DataChannel* files = channels.filesAtController;
    ASSERT_TRUE(waitUntil([&] { return files->isOpen() && channels.hostChannel("corvane.files.v1"); }));
    files->setBufferMarks(256 * 1024, 64 * 1024);
    int received = 0;
    bool inOrder = true;
    QObject::connect(
        channels.hostChannel("corvane.files.v1"), &DataChannel::binaryReceived,
        [&](const QByteArray& bytes) { inOrder = inOrder && bytes.at(0) == char(received++ % 128); });

    constexpr int kMessages = 256;  // 4 MiB in 16 KiB messages
    quint64 highest = 0;
    auto send = [&]() -> QCoro::Task<void> {
        for (int i = 0; i < kMessages; ++i) {
            if (!files->belowHighMark()) {
                auto draining = files->drained();
                co_await std::move(draining);
            }
            EXPECT_TRUE(files->sendBinary(QByteArray(16 * 1024, char(i % 128))));
            highest = std::max(highest, files->bufferedAmount());
        }
    };
    runTask(send(), 60000);
    ASSERT_TRUE(waitUntil([&] { return received == kMessages; }, 60000));
    EXPECT_TRUE(inOrder);
    EXPECT_LE(highest, 256u * 1024 + 16 * 1024);

    // Fill beyond the high mark, then close while the sender waits.
    while (files->belowHighMark()) {
        files->sendBinary(QByteArray(16 * 1024, 'x'));
    }
    // Far beyond it, as far as the channel admits, so a pause of the busy machine before the close
    // cannot let the buffer drain first.
    for (int i = 0; i < 128 && files->sendBinary(QByteArray(16 * 1024, 'x')); ++i) {
    }
    // Closed at once: closing on a later event let the buffer drain first on a busy machine.
    auto waiting = files->drained();
    auto closing = pair.controller->close();
    EXPECT_THROW(runTask(std::move(waiting)), RtcError);
    runTask(std::move(closing));
}

// A sender still waiting when its channel is deleted gets a failure, and the wake-up that follows
// touches nothing of the deleted channel.
TEST_F(PeerConnectionTest, ASenderWaitingOnADeletedChannelGetsAFailure) {
    PeerPair pair;
    Channels channels(pair);
    runTask(pair.negotiate());
    DataChannel* files = channels.filesAtController;
    ASSERT_TRUE(waitUntil([&] { return files->isOpen(); }));
    files->setBufferMarks(64 * 1024, 16 * 1024);
    while (files->belowHighMark()) {
        files->sendBinary(QByteArray(16 * 1024, 'x'));
    }
    // Far beyond it, as far as the channel admits, so a pause of the busy machine before the close
    // cannot let the buffer drain first.
    for (int i = 0; i < 128 && files->sendBinary(QByteArray(16 * 1024, 'x')); ++i) {
    }
    auto waiting = files->drained();
    delete files;
    EXPECT_THROW(runTask(std::move(waiting)), RtcError);
}

TEST_F(PeerConnectionTest, ADescriptionWithAForgedFingerprintIsCaught) {
    PeerPair pair;
    pair.controller->createDataChannel("corvane.control.v1");
    QString failure;
    QObject::connect(pair.host.get(), &PeerConnection::securityFailure,
                     [&](const QString& why) { failure = why; });
    // A party in the middle replaces the fingerprint the controller signalled with its own.
    runTask(pair.negotiate(withForgedFingerprint));
    ASSERT_TRUE(waitUntil([&] { return !failure.isEmpty(); }));
    EXPECT_EQ(failure, "the partner's certificate does not match the fingerprint it announced");
    EXPECT_NE(pair.host->state(), PeerState::Connected);
}

TEST_F(PeerConnectionTest, CloseEndsChannelsWithinItsLimit) {
    PeerPair pair;
    Channels channels(pair);
    runTask(pair.negotiate());
    ASSERT_TRUE(waitUntil([&] { return channels.controlAtController->isOpen(); }));
    bool closedSeen = false;
    QObject::connect(channels.controlAtController, &DataChannel::closed, [&] { closedSeen = true; });
    EXPECT_TRUE(runTask(pair.controller->close(std::chrono::seconds(3))));
    EXPECT_TRUE(closedSeen);
    EXPECT_EQ(pair.controller->state(), PeerState::Closed);
    EXPECT_FALSE(channels.controlAtController->sendText("late"));
    EXPECT_THROW(runTask(pair.controller->createOffer()), RtcError);
}
