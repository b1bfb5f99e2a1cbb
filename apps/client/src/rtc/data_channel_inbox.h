#pragma once
// Collects what one webrtcbin data channel reports (open, close, error, messages, buffered amount
// low) on its streaming threads and delivers it, in order, on the Qt thread.
//
// The inbox is connected to the channel at the moment the channel appears, even on a streaming
// thread, so messages that arrive before anyone on the Qt side knows the channel are kept, not lost;
// they wait until a receiver attaches.
//
// What waits is bounded (inbox_budget.h): messages beyond the bound are dropped, and the first drop
// is reported as an Error event after those that waited, so the receiver learns that the partner's
// stream is no longer whole.
#include <gst/webrtc/webrtc.h>

#include <QByteArray>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "rtc/inbox_budget.h"
#include "rtc/thread_relay.h"

namespace corvane::rtc {

class DataChannelInbox : public std::enable_shared_from_this<DataChannelInbox> {
public:
    enum class Kind { Open, Close, Error, Text, Binary, BufferedAmountLow };
    struct Event {
        Kind kind;
        QByteArray payload;  // the message (text in UTF-8), or the error's text
    };

    // How long one turn of the event loop delivers; what is left waits for the next turn.
    static constexpr std::chrono::milliseconds kTurn{20};

    // The Error event's text when the partner's messages overflowed what may wait.
    static const char* const kOverflowText;

    // Connects to every signal of channel; any thread. relay's owner decides the delivery thread.
    static std::shared_ptr<DataChannelInbox> connect(GstWebRTCDataChannel* channel,
                                                     std::shared_ptr<ThreadRelay> relay);
    ~DataChannelInbox();

    // On the relay's thread: from now on events go to receiver, starting with those that waited.
    void attach(std::function<void(const Event&)> receiver);
    // On the relay's thread: no more deliveries, and the channel's signals are let go.
    void detach();

private:
    friend struct DataChannelInboxAccess;
    DataChannelInbox(GstWebRTCDataChannel* channel, std::shared_ptr<ThreadRelay> relay);
    void push(Event event);
    // With mutex_ held: delivers what waits from the relay's thread, once.
    void postDelivery();
    void deliver();
    void disconnectSignals();

    GstWebRTCDataChannel* channel_;
    std::shared_ptr<ThreadRelay> relay_;
    std::mutex mutex_;
    std::deque<Event> pending_;
    InboxBudget budget_;  // the messages in pending_ and in delivery
    bool deliveryPosted_ = false;
    std::vector<gulong> handlers_;
    std::function<void(const Event&)> receiver_;  // relay's thread only
};

}  // namespace corvane::rtc
