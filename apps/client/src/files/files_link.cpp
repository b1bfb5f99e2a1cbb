#include "files/files_link.h"

#include "rtc/data_channel.h"

namespace corvane::files {

ChannelLink::ChannelLink(rtc::DataChannel* channel, QObject* parent) : FilesLink(parent), channel_(channel) {
    QObject::connect(channel, &rtc::DataChannel::textReceived, this, &FilesLink::textReceived);
    QObject::connect(channel, &rtc::DataChannel::binaryReceived, this, &FilesLink::binaryReceived);
    QObject::connect(channel, &rtc::DataChannel::closed, this, &FilesLink::closed);
    QObject::connect(channel, &QObject::destroyed, this, &FilesLink::closed);
}

bool ChannelLink::isOpen() const {
    return channel_ && channel_->isOpen();
}

bool ChannelLink::sendText(const QString& text) {
    return channel_ && channel_->sendText(text);
}

bool ChannelLink::sendBinary(const QByteArray& bytes) {
    return channel_ && channel_->sendBinary(bytes);
}

quint64 ChannelLink::bufferedAmount() const {
    return channel_ ? channel_->bufferedAmount() : 0;
}

}  // namespace corvane::files
