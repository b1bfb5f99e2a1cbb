#pragma once
// One data channel of a peer connection, on the Qt thread: ordered and reliable, text and binary
// messages, and flow control by the amount of data the channel still buffers.
//
// A sender of bulk data keeps the buffered amount between two marks: it sends while below the high
// mark (belowHighMark()), then awaits drained(), which completes once the amount fell to the low
// mark. Messages of 16 KiB are the safe size: webrtcbin announces no maximum message size.
//
// Every send looks at what the channel already holds: beyond its ceiling a message is refused
// rather than queued (send_budget.h), and a partner that then reads nothing for the patience is
// reported as stalled.
#include <gst/webrtc/webrtc.h>

#include <QCoroTask>
#include <QObject>
#include <QTimer>
#include <memory>

#include "rtc/data_channel_inbox.h"
#include "rtc/gst_ref.h"
#include "rtc/send_budget.h"

namespace corvane::rtc {

class DataChannel : public QObject {
    Q_OBJECT
public:
    static constexpr quint64 kDefaultHighMark = 1024 * 1024;
    static constexpr quint64 kDefaultLowMark = 256 * 1024;
    // Room for a bulk sender at its high mark and the answers sent beside its data.
    static constexpr quint64 kDefaultCeiling = 2 * 1024 * 1024;
    static constexpr std::chrono::milliseconds kDefaultPatience = std::chrono::seconds(10);

    DataChannel(GstWebRTCDataChannel* channel, std::shared_ptr<DataChannelInbox> inbox, QObject* parent);
    ~DataChannel() override;

    QString label() const;
    bool isOpen() const { return open_ && !closed_; }
    bool isClosed() const { return closed_; }

    // False when the channel is not open, the message does not fit under the ceiling, or the
    // engine refused it.
    bool sendText(const QString& text);
    bool sendBinary(const QByteArray& bytes);

    quint64 bufferedAmount() const;
    void setBufferMarks(quint64 high, quint64 low);
    // The most the channel holds for the partner.
    void setCeiling(quint64 ceiling) { budget_.setCeiling(ceiling); }
    bool belowHighMark() const { return bufferedAmount() < highMark_; }
    // Completes once the buffered amount is at the low mark or below; throws RtcError when the
    // channel closes first.
    QCoro::Task<void> drained();

    void close();
    // The connection the channel belongs to closed: the channel counts as closed from now on.
    void connectionClosed();

signals:
    void opened();
    void closed();
    void textReceived(const QString& text);
    void binaryReceived(const QByteArray& bytes);
    void bufferedAmountLow();
    void failed(const QString& why);
    // The channel was full and the partner read nothing of it for the whole patience.
    void stalled();
    // Internal: wakes drained() (buffered amount low, or closed).
    void flowChanged();

private:
    void receive(const DataChannelInbox::Event& event);
    // Whether bytes more may go now; a refusal starts the partner's patience.
    bool admit(quint64 bytes);
    void patienceOver();

    GstRef<GstWebRTCDataChannel> channel_;
    std::shared_ptr<DataChannelInbox> inbox_;
    bool open_ = false;
    bool closed_ = false;
    quint64 highMark_ = kDefaultHighMark;
    quint64 lowMark_ = kDefaultLowMark;
    SendBudget budget_{kDefaultCeiling, kDefaultPatience};
    QTimer patienceTimer_;
};

}  // namespace corvane::rtc
