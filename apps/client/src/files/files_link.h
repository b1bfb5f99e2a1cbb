#pragma once
// The files channel as file transfer sees it: text and binary frames both ways, whether it is
// open, and how much it still buffers. The session's data channel is one (ChannelLink); tests
// join two transfers with a pair in memory.
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

namespace corvane::rtc {
class DataChannel;
}

namespace corvane::files {

class FilesLink : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual bool isOpen() const = 0;
    // False when the frame could not be handed to the channel.
    virtual bool sendText(const QString& text) = 0;
    virtual bool sendBinary(const QByteArray& bytes) = 0;
    virtual quint64 bufferedAmount() const = 0;

signals:
    void textReceived(const QString& text);
    void binaryReceived(const QByteArray& bytes);
    void closed();
};

// A session's "corvane.files.v1" data channel.
class ChannelLink final : public FilesLink {
    Q_OBJECT
public:
    ChannelLink(rtc::DataChannel* channel, QObject* parent);
    bool isOpen() const override;
    bool sendText(const QString& text) override;
    bool sendBinary(const QByteArray& bytes) override;
    quint64 bufferedAmount() const override;

private:
    QPointer<rtc::DataChannel> channel_;
};

}  // namespace corvane::files
