#include "rtc/data_channel_inbox.h"

#include <chrono>
#include <iterator>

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
                // The partner's stream is broken from here: that is said before what still waits
                // is handed on, whose delivery may take many turns of the event loop.
                pending_.push_front({Kind::Error, QByteArray(kOverflowText)});
                postDelivery();
                return;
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
    // A turn of the event loop delivers for a bounded time and leaves the rest for the next turn:
    // a partner that floods the channel cannot keep the loop from everything else (an input
    // helper's reply that is not read in time turns remote control off).
    const auto start = std::chrono::steady_clock::now();
    std::size_t delivered = 0;
    while (delivered < events.size() && receiver_ &&
           (delivered == 0 || std::chrono::steady_clock::now() - start < kTurn)) {
        const auto receiver = receiver_;  // the receiver may detach, and so destroy receiver_
        receiver(events[delivered]);
        ++delivered;
    }
    // The batch counts until it was handled: a receiver that takes long keeps the room taken.
    std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < delivered; ++i) {
        if (isMessage(events[i].kind)) {
            budget_.release(static_cast<quint64>(events[i].payload.size()));
        }
    }
    if (receiver_ && delivered < events.size()) {
        // Behind an overflow report that came in meanwhile, ahead of every other newcomer.
        const bool overflowFirst = !pending_.empty() && pending_.front().kind == Kind::Error &&
                                   pending_.front().payload == kOverflowText;
        pending_.insert(pending_.begin() + (overflowFirst ? 1 : 0),
                        std::make_move_iterator(events.begin() + static_cast<std::ptrdiff_t>(delivered)),
                        std::make_move_iterator(events.end()));
        postDelivery();
    }
}

void DataChannelInbox::disconnectSignals() {
    for (gulong handler : handlers_) {
        g_signal_handler_disconnect(channel_, handler);
    }
    handlers_.clear();
}

}  // namespace corvane::rtc
