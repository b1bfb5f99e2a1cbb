#include "rtc/sctp_stream_pads.h"

#include <memory>
#include <mutex>
#include <vector>

namespace corvane::rtc {

namespace {

// Shared by the pipeline's handler and each decoder's: the last of them lets the remaining pads go.
class StreamPads {
public:
    StreamPads() = default;
    StreamPads(const StreamPads&) = delete;
    StreamPads& operator=(const StreamPads&) = delete;
    ~StreamPads() {
        for (const Kept& kept : pads_) {
            letGo(kept.pad);
        }
    }

    // On the decoder's streaming thread, as it adds a stream's pad.
    void added(GstPad* pad) {
        std::vector<GstPad*> done;
        {
            std::lock_guard lock(mutex_);
            std::vector<Kept> kept;
            for (Kept& each : pads_) {
                if (each.seenRemoved) {
                    done.push_back(each.pad);
                    continue;
                }
                each.seenRemoved = !hasParent(each.pad);
                kept.push_back(each);
            }
            kept.push_back(Kept{GST_PAD(gst_object_ref(pad)), false});
            pads_ = std::move(kept);
        }
        for (GstPad* removed : done) {
            letGo(removed);
        }
    }

private:
    struct Kept {
        GstPad* pad;
        bool seenRemoved;
    };

    static bool hasParent(GstPad* pad) {
        GstObject* parent = gst_object_get_parent(GST_OBJECT(pad));
        if (parent == nullptr) {
            return false;
        }
        gst_object_unref(parent);
        return true;
    }

    // A task started after the pad was removed has paused on its flushed queue: stopping it joins
    // its thread, and only then may the pad die.
    static void letGo(GstPad* pad) {
        gst_pad_stop_task(pad);
        gst_object_unref(pad);
    }

    std::mutex mutex_;
    std::vector<Kept> pads_;
};

using SharedPads = std::shared_ptr<StreamPads>;

void freeShared(gpointer data, GClosure* /*closure*/) {
    delete static_cast<SharedPads*>(data);
}

void onPadAdded(GstElement* /*decoder*/, GstPad* pad, gpointer data) {
    (*static_cast<SharedPads*>(data))->added(pad);
}

void onElementAdded(GstBin* /*pipeline*/, GstBin* /*bin*/, GstElement* element, gpointer data) {
    GstElementFactory* factory = gst_element_get_factory(element);
    if (factory == nullptr ||
        g_strcmp0(gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory)), "sctpdec") != 0) {
        return;
    }
    g_signal_connect_data(element, "pad-added", G_CALLBACK(onPadAdded),
                          new SharedPads(*static_cast<SharedPads*>(data)), freeShared, GConnectFlags(0));
}

}  // namespace

void keepSctpStreamPads(GstElement* pipeline) {
    g_signal_connect_data(pipeline, "deep-element-added", G_CALLBACK(onElementAdded),
                          new SharedPads(std::make_shared<StreamPads>()), freeShared, GConnectFlags(0));
}

}  // namespace corvane::rtc
