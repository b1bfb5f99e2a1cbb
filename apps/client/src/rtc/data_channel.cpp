#include "rtc/data_channel.h"

#include <QPointer>
#include <algorithm>

#include "corvane/time/monotonic_clock.h"

#include "core/next_signal.h"
#include "rtc/rtc_error.h"

namespace corvane::rtc {

DataChannel::DataChannel(GstWebRTCDataChannel* channel, std::shared_ptr<DataChannelInbox> inbox,
                         QObject* parent)
    : QObject(parent), channel_(GstRef<GstWebRTCDataChannel>::share(channel)), inbox_(std::move(inbox)) {
    GstWebRTCDataChannelState state = GST_WEBRTC_DATA_CHANNEL_STATE_CONNECTING;
    g_object_get(channel, "ready-state", &state, nullptr);
    // A channel the peer opened is often open already when it is announced.
    open_ = state == GST_WEBRTC_DATA_CHANNEL_STATE_OPEN;
    closed_ = state == GST_WEBRTC_DATA_CHANNEL_STATE_CLOSED;
    g_object_set(channel, "buffered-amount-low-threshold", guint64(lowMark_), nullptr);
    inbox_->attach([this](const DataChannelInbox::Event& event) { receive(event); });
    patienceTimer_.setSingleShot(true);
    QObject::connect(&patienceTimer_, &QTimer::timeout, this, &DataChannel::patienceOver);
}

DataChannel::~DataChannel() {
    inbox_->detach();
    // A drained() still waiting ends with a failure rather than never.
    closed_ = true;
    emit flowChanged();
}

QString DataChannel::label() const {
    gchar* label = nullptr;
    g_object_get(channel_.get(), "label", &label, nullptr);
    const QString text = QString::fromUtf8(label);
    g_free(label);
    return text;
}

bool DataChannel::sendText(const QString& text) {
    if (!isOpen()) {
        return false;
    }
    const QByteArray utf8 = text.toUtf8();
    if (!admit(static_cast<quint64>(utf8.size()))) {
        return false;
    }
    GError* error = nullptr;
    const bool sent = gst_webrtc_data_channel_send_string_full(channel_.get(), utf8.constData(), &error);
    g_clear_error(&error);
    return sent;
}

bool DataChannel::sendBinary(const QByteArray& bytes) {
    if (!isOpen() || !admit(static_cast<quint64>(bytes.size()))) {
        return false;
    }
    GBytes* data = g_bytes_new(bytes.constData(), static_cast<gsize>(bytes.size()));
    GError* error = nullptr;
    const bool sent = gst_webrtc_data_channel_send_data_full(channel_.get(), data, &error);
    g_bytes_unref(data);
    g_clear_error(&error);
    return sent;
}

quint64 DataChannel::bufferedAmount() const {
    guint64 amount = 0;
    g_object_get(channel_.get(), "buffered-amount", &amount, nullptr);
    return amount;
}

void DataChannel::setBufferMarks(quint64 high, quint64 low) {
    highMark_ = high;
    lowMark_ = std::min(low, high);
    g_object_set(channel_.get(), "buffered-amount-low-threshold", guint64(lowMark_), nullptr);
}

bool DataChannel::admit(quint64 bytes) {
    const auto now = SteadyClock::instance().now();
    if (budget_.admit(bufferedAmount(), bytes, now)) {
        return true;
    }
    if (!patienceTimer_.isActive()) {
        patienceTimer_.start(std::max(*budget_.patienceEndsAt() - now, std::chrono::milliseconds(0)));
    }
    return false;
}

void DataChannel::patienceOver() {
    if (bufferedAmount() <= lowMark_) {
        budget_.drained();
    } else if (isOpen() && budget_.stalled(SteadyClock::instance().now())) {
        emit stalled();
    }
}

QCoro::Task<void> DataChannel::drained() {
    QPointer<DataChannel> self(this);
    while (self && isOpen() && bufferedAmount() > lowMark_) {
        NextSignal flow(this, &DataChannel::flowChanged);
        co_await flow.arrival();
    }
    if (!self || !self->isOpen()) {
        throw RtcError(QStringLiteral("the data channel closed"));
    }
}

void DataChannel::close() {
    if (!closed_) {
        gst_webrtc_data_channel_close(channel_.get());
    }
}

void DataChannel::receive(const DataChannelInbox::Event& event) {
    using Kind = DataChannelInbox::Kind;
    switch (event.kind) {
        case Kind::Open:
            if (!open_ && !closed_) {
                open_ = true;
                emit opened();
            }
            break;
        case Kind::Close:
            connectionClosed();
            break;
        case Kind::Error:
            emit failed(QString::fromUtf8(event.payload));
            break;
        case Kind::Text:
            emit textReceived(QString::fromUtf8(event.payload));
            break;
        case Kind::Binary:
            emit binaryReceived(event.payload);
            break;
        case Kind::BufferedAmountLow:
            budget_.drained();
            patienceTimer_.stop();
            emit bufferedAmountLow();
            emit flowChanged();
            break;
    }
}

void DataChannel::connectionClosed() {
    if (closed_) {
        return;
    }
    closed_ = true;
    patienceTimer_.stop();
    emit closed();
    emit flowChanged();
}

}  // namespace corvane::rtc
