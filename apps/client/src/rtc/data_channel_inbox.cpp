#include "rtc/data_channel_inbox.h"

namespace corvane::rtc {

namespace {

using Inbox = std::shared_ptr<DataChannelInbox>;
using Kind = DataChannelInbox::Kind;

bool isMessage(Kind kind) {
    return kind == Kind::Text || kind == Kind::Binary;
}

// Each handler holds the inbox weakly: the channel lives inside webrtcbin and may outlive it.
struct Hook {
    std::weak_ptr<DataChannelInbox> inbox;
};

void freeHook(gpointer data, GClosure*) {
    delete static_cast<Hook*>(data);
}

}  // namespace

const char* const DataChannelInbox::kOverflowText =
    "the partner sent messages faster than this device could take them in";

struct DataChannelInboxAccess {
    static void push(gpointer data, DataChannelInbox::Event event) {
        if (Inbox inbox = static_cast<Hook*>(data)->inbox.lock()) {
            inbox->push(std::move(event));
        }
    }
};

DataChannelInbox::DataChannelInbox(GstWebRTCDataChannel* channel, std::shared_ptr<ThreadRelay> relay)
    : channel_(GST_WEBRTC_DATA_CHANNEL(g_object_ref(channel))), relay_(std::move(relay)) {}

DataChannelInbox::~DataChannelInbox() {
    disconnectSignals();
    g_object_unref(channel_);
}

std::shared_ptr<DataChannelInbox> DataChannelInbox::connect(GstWebRTCDataChannel* channel,
                                                            std::shared_ptr<ThreadRelay> relay) {
    Inbox inbox(new DataChannelInbox(channel, std::move(relay)));
    auto hook = [&] { return new Hook{inbox}; };
    using Access = DataChannelInboxAccess;
    auto& handlers = inbox->handlers_;
    handlers.push_back(g_signal_connect_data(channel, "on-open",
                                             G_CALLBACK(+[](GstWebRTCDataChannel*, gpointer data) {
                                                 Access::push(data, {Kind::Open, {}});
                                             }),
                                             hook(), freeHook, GConnectFlags(0)));
    handlers.push_back(g_signal_connect_data(channel, "on-close",
                                             G_CALLBACK(+[](GstWebRTCDataChannel*, gpointer data) {
                                                 Access::push(data, {Kind::Close, {}});
                                             }),
                                             hook(), freeHook, GConnectFlags(0)));
    handlers.push_back(g_signal_connect_data(
        channel, "on-error", G_CALLBACK(+[](GstWebRTCDataChannel*, GError* error, gpointer data) {
            Access::push(data,
                         {Kind::Error, QByteArray(error != nullptr ? error->message : "channel error")});
        }),
        hook(), freeHook, GConnectFlags(0)));
    handlers.push_back(
        g_signal_connect_data(channel, "on-message-string",
                              G_CALLBACK(+[](GstWebRTCDataChannel*, const gchar* text, gpointer data) {
                                  Access::push(data, {Kind::Text, QByteArray(text != nullptr ? text : "")});
                              }),
                              hook(), freeHook, GConnectFlags(0)));
    handlers.push_back(g_signal_connect_data(
        channel, "on-message-data", G_CALLBACK(+[](GstWebRTCDataChannel*, GBytes* bytes, gpointer data) {
            gsize size = 0;
            const auto* raw =
                bytes != nullptr ? static_cast<const char*>(g_bytes_get_data(bytes, &size)) : nullptr;
            Access::push(data, {Kind::Binary, QByteArray(raw, static_cast<qsizetype>(size))});
        }),
        hook(), freeHook, GConnectFlags(0)));
    handlers.push_back(g_signal_connect_data(channel, "on-buffered-amount-low",
                                             G_CALLBACK(+[](GstWebRTCDataChannel*, gpointer data) {
                                                 Access::push(data, {Kind::BufferedAmountLow, {}});
                                             }),
                                             hook(), freeHook, GConnectFlags(0)));
    return inbox;
}

void DataChannelInbox::push(Event event) {
    std::lock_guard lock(mutex_);
    if (isMessage(event.kind)) {
        switch (budget_.offer(static_cast<quint64>(event.payload.size()))) {
            case InboxBudget::Verdict::Keep:
                break;
            case InboxBudget::Verdict::DropAndReport:
                event = {Kind::Error, QByteArray(kOverflowText)};
                break;
            case InboxBudget::Verdict::Drop:
                return;
        }
    }
    pending_.push_back(std::move(event));
    postDelivery();
}

void DataChannelInbox::postDelivery() {
    if (deliveryPosted_ || pending_.empty()) {
        return;
    }
    deliveryPosted_ = true;
    relay_->post([weak = weak_from_this()] {
        if (Inbox inbox = weak.lock()) {
            inbox->deliver();
        }
    });
}

void DataChannelInbox::attach(std::function<void(const Event&)> receiver) {
    receiver_ = std::move(receiver);
    // What waited goes out from the event loop, not from inside attach: the channel that attaches
    // is still being built, and whoever it is announced to has not connected to it yet.
    std::lock_guard lock(mutex_);
    postDelivery();
}

void DataChannelInbox::detach() {
    receiver_ = nullptr;
    disconnectSignals();
}

void DataChannelInbox::deliver() {
    std::deque<Event> events;
    {
        std::lock_guard lock(mutex_);
        deliveryPosted_ = false;
        if (!receiver_) {
            return;
        }
        events.swap(pending_);
    }
    for (const Event& event : events) {
        if (!receiver_) {
            break;  // detached by an earlier event's receiver
        }
        const auto receiver = receiver_;  // the receiver may detach, and so destroy receiver_
        receiver(event);
    }
    // The batch counts until it was handled: a receiver that takes long keeps the room taken.
    std::lock_guard lock(mutex_);
    for (const Event& event : events) {
        if (isMessage(event.kind)) {
            budget_.release(static_cast<quint64>(event.payload.size()));
        }
    }
}

void DataChannelInbox::disconnectSignals() {
    for (gulong handler : handlers_) {
        g_signal_handler_disconnect(channel_, handler);
    }
    handlers_.clear();
}

}  // namespace corvane::rtc
