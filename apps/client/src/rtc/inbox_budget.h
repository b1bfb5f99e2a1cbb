#pragma once
// How much a data channel's partner may make this desk hold before the event loop takes it.
//
// webrtcbin hands every received message over on its own threads; the messages wait until the Qt
// thread delivers them. A partner that sends faster than this desk handles them would make the
// waiting grow without end, so what waits is bounded by bytes and by count. The bytes leave ample
// room above the largest message a partner legitimately sends (a control message with 16 KiB of
// escaped text, a 16 KiB files chunk) and above what a file sent at full speed brings in while
// this desk's event loop is held up for a few seconds (the files protocol has no receive window);
// the count bounds the small ones. A message beyond either
// bound is dropped, and so is every later one: the channel lost a message of an ordered stream, so
// nothing after it means what the partner meant. The first drop is reported, once.
#include <QtGlobal>

namespace corvane::rtc {

class InboxBudget {
public:
    static constexpr quint64 kMaxBytes = 32 * 1024 * 1024;
    static constexpr quint64 kMaxMessages = 65536;

    enum class Verdict { Keep, DropAndReport, Drop };

    InboxBudget(quint64 maxBytes = kMaxBytes, quint64 maxMessages = kMaxMessages)
        : maxBytes_(maxBytes), maxMessages_(maxMessages) {}

    // A message of size bytes arrived: whether it may wait; a kept message counts until released.
    Verdict offer(quint64 size);
    // A kept message of size bytes was delivered.
    void release(quint64 size);

private:
    quint64 maxBytes_;
    quint64 maxMessages_;
    quint64 bytes_ = 0;
    quint64 messages_ = 0;
    bool overflowed_ = false;
};

}  // namespace corvane::rtc
