// What a data channel keeps of a partner that sends faster than this desk takes its messages in.
#include <gtest/gtest.h>

#include <QObject>
#include <QTimer>
#include <chrono>
#include <thread>

#include "corvane/testing/wait_until.h"
#include "peer_pair.h"
#include "rtc/data_channel_inbox.h"
#include "rtc/gst_runtime.h"

using namespace corvane::rtc;
using corvane::testing::waitUntil;

namespace {

// A real webrtcbin data channel whose messages the test makes arrive, as webrtcbin reports them.
class DataChannelInboxTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        corvane::rtc::testing::ensureApplication();
        ensureGstreamer();
    }
    void SetUp() override {
        webrtc_ = gst_element_factory_make("webrtcbin", nullptr);
        ASSERT_NE(webrtc_, nullptr);
        gst_object_ref_sink(webrtc_);
        // webrtcbin makes channels only once it left the NULL state.
        ASSERT_NE(gst_element_set_state(webrtc_, GST_STATE_READY), GST_STATE_CHANGE_FAILURE);
        g_signal_emit_by_name(webrtc_, "create-data-channel", "corvane.control.v1", nullptr, &channel_);
        ASSERT_NE(channel_, nullptr);
    }
    void TearDown() override {
        if (channel_ != nullptr) {
            g_object_unref(channel_);
        }
        if (webrtc_ != nullptr) {
            gst_element_set_state(webrtc_, GST_STATE_NULL);
            gst_object_unref(webrtc_);
        }
    }

    void arrive(const QByteArray& text) {
        g_signal_emit_by_name(channel_, "on-message-string", text.constData());
    }

    GstElement* webrtc_ = nullptr;
    GstWebRTCDataChannel* channel_ = nullptr;
    QObject owner_;
};

}  // namespace

// The messages wait before anyone receives them, as they do before the session knows the channel.
TEST_F(DataChannelInboxTest, APartnerSendingPastTheBoundGetsOneErrorAndNothingMoreIsKept) {
    auto inbox = DataChannelInbox::connect(channel_, ThreadRelay::create(&owner_));
    const QByteArray message(1024, 'x');
    const auto kept = static_cast<int>(InboxBudget::kMaxBytes / 1024);
    for (int i = 0; i < 3 * kept; ++i) {
        arrive(message);
    }

    int texts = 0;
    QStringList errors;
    int textsBeforeTheError = -1;
    inbox->attach([&](const DataChannelInbox::Event& event) {
        if (event.kind == DataChannelInbox::Kind::Text) {
            ++texts;
        } else if (event.kind == DataChannelInbox::Kind::Error) {
            errors << QString::fromUtf8(event.payload);
            textsBeforeTheError = texts;
        }
    });
    // What was kept goes out over a few turns of the event loop; the overflow is said first, as
    // the session ends on it.
    ASSERT_TRUE(waitUntil([&] { return texts >= kept; }));
    EXPECT_EQ(texts, kept);
    EXPECT_EQ(errors, QStringList{QString::fromUtf8(DataChannelInbox::kOverflowText)});
    EXPECT_EQ(textsBeforeTheError, 0);

    // Once the partner's stream lost a message, nothing later is passed on, and the error is not
    // repeated.
    arrive("{\"v\":1,\"type\":\"heartbeat\",\"seq\":1}");
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(texts, kept);
    EXPECT_EQ(errors.size(), 1);
    inbox->detach();
}

// Many small messages are bounded by their count, not only by their bytes.
TEST_F(DataChannelInboxTest, ManySmallMessagesAreBoundedByTheirCount) {
    auto inbox = DataChannelInbox::connect(channel_, ThreadRelay::create(&owner_));
    const auto bound = static_cast<int>(InboxBudget::kMaxMessages);
    for (int i = 0; i < bound + 100; ++i) {
        arrive("{}");
    }
    int texts = 0;
    int errors = 0;
    inbox->attach([&](const DataChannelInbox::Event& event) {
        texts += event.kind == DataChannelInbox::Kind::Text ? 1 : 0;
        errors += event.kind == DataChannelInbox::Kind::Error ? 1 : 0;
    });
    ASSERT_TRUE(waitUntil([&] { return texts >= bound; }));
    EXPECT_EQ(texts, bound);
    EXPECT_EQ(errors, 1);
    inbox->detach();
}

// A receiver that keeps up sees every message, however many arrive over time.
TEST_F(DataChannelInboxTest, AReceiverThatKeepsUpLosesNothing) {
    auto inbox = DataChannelInbox::connect(channel_, ThreadRelay::create(&owner_));
    int texts = 0;
    int errors = 0;
    inbox->attach([&](const DataChannelInbox::Event& event) {
        texts += event.kind == DataChannelInbox::Kind::Text ? 1 : 0;
        errors += event.kind == DataChannelInbox::Kind::Error ? 1 : 0;
    });
    const QByteArray message(64 * 1024, 'y');
    const int rounds = 4;
    const auto perRound = static_cast<int>(InboxBudget::kMaxBytes / message.size());
    for (int round = 0; round < rounds; ++round) {
        for (int i = 0; i < perRound; ++i) {
            arrive(message);
        }
        ASSERT_TRUE(waitUntil([&] { return texts == (round + 1) * perRound; }));
    }
    EXPECT_EQ(errors, 0);
    inbox->detach();
}

// A partner's flood once kept the event loop inside one delivery for seconds: the input helper's
// reply waited unread, its time-out turned remote control off, and a pointer move sent after the
// flood was lost. A delivery that takes long leaves the rest for a later turn of the event loop,
// so what else waits (here a timer started during the delivery) gets its turn in between.
TEST_F(DataChannelInboxTest, ALongDeliveryLeavesTheRestForALaterTurnOfTheEventLoop) {
    auto inbox = DataChannelInbox::connect(channel_, ThreadRelay::create(&owner_));
    const int sent = 40;
    for (int i = 0; i < sent; ++i) {
        arrive("{}");
    }
    int texts = 0;
    int textsWhenTimerFired = -1;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] { textsWhenTimerFired = texts; });
    inbox->attach([&](const DataChannelInbox::Event& event) {
        if (event.kind != DataChannelInbox::Kind::Text) {
            return;
        }
        if (++texts == 1) {
            timer.start(0);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));  // a receiver with work to do
    });
    ASSERT_TRUE(waitUntil([&] { return texts == sent && textsWhenTimerFired >= 0; }));
    EXPECT_LT(textsWhenTimerFired, sent);
    inbox->detach();
}
