// A peer connection closing just as the partner's first message on a stream arrives: the engine's
// SCTP decoder is adding that stream's pad on its streaming thread while the pipeline stops.
#include <gtest/gtest.h>

#include <QMetaObject>
#include <QScopeGuard>
#include <atomic>
#include <chrono>
#include <thread>

#include "peer_pair.h"

using namespace corvane::rtc;
using corvane::rtc::testing::PeerPair;
using corvane::testing::runTask;
using corvane::testing::waitUntil;

namespace {

// Holds a decoder's second stream pad in its adding for a while and asks for the close meanwhile;
// notes whether the pad was taken from the decoder before its adding was over.
struct HeldAdding {
    QObject* mainThread = nullptr;
    std::atomic_bool closeAsked{false};
    std::atomic_bool takenWhileAdding{false};
    std::atomic_bool held{false};

    static bool hasParent(GstPad* pad) {
        GstObject* parent = gst_object_get_parent(GST_OBJECT(pad));
        if (parent != nullptr) {
            gst_object_unref(parent);
        }
        return parent != nullptr;
    }

    // Runs on the emitting thread, as the decoder adds the pad and before it starts its task.
    static gboolean onPadAdded(GSignalInvocationHint* /*hint*/, guint count, const GValue* values,
                               gpointer data) {
        auto* self = static_cast<HeldAdding*>(data);
        auto* decoder = GST_ELEMENT(g_value_get_object(&values[0]));
        if (count < 2 || !isSctpDecoder(decoder)) {
            return TRUE;
        }
        // The second stream's: the first stream's pad already leads to its channel.
        auto* pad = GST_PAD(g_value_get_object(&values[1]));
        if (GST_PAD_DIRECTION(pad) != GST_PAD_SRC || decoder->numsrcpads < 2 || self->held.exchange(true)) {
            return TRUE;
        }
        QMetaObject::invokeMethod(self->mainThread, [self] { self->closeAsked = true; });
        // Long enough for a stop that does not wait for the adding to take the pad away.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (hasParent(pad) && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        self->takenWhileAdding = !hasParent(pad);
        return TRUE;
    }

    static bool isSctpDecoder(GstElement* element) {
        GstElementFactory* factory = gst_element_get_factory(element);
        return factory != nullptr &&
               g_strcmp0(gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory)), "sctpdec") == 0;
    }
};

}  // namespace

TEST(SctpInput, ConnectionsClosingAsTheFirstMessageOfAStreamArrivesStopCleanly) {
    corvane::rtc::testing::ensureApplication();
    PeerPair pair;
    HeldAdding adding;
    QObject mainThread;
    adding.mainThread = &mainThread;
    const guint padAdded = g_signal_lookup("pad-added", GST_TYPE_ELEMENT);
    const gulong hook = g_signal_add_emission_hook(padAdded, 0, HeldAdding::onPadAdded, &adding, nullptr);
    const auto unhook = qScopeGuard([&] { g_signal_remove_emission_hook(padAdded, hook); });

    // The controller's channels open, each with its first message on a stream of its own; both ends
    // close while the decoder that got the second is adding that stream's pad. (With a pad already
    // leading to a channel, the decoder is the first of the engine's parts to stop.)
    pair.controller->createDataChannel("corvane.control.v1");
    pair.controller->createDataChannel("corvane.files.v1");
    runTask(pair.negotiate());
    ASSERT_TRUE(waitUntil([&] { return adding.closeAsked.load(); }));
    EXPECT_TRUE(runTask(pair.host->close(std::chrono::seconds(20))));
    EXPECT_TRUE(runTask(pair.controller->close(std::chrono::seconds(20))));
    EXPECT_FALSE(adding.takenWhileAdding.load()) << "the stopping decoder removed the pad it was adding";
}
