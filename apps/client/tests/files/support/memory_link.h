#pragma once
// Two file transfers joined in memory: each frame arrives on a later turn of the event loop, in
// order, as over a data channel. A link can hold its frames back and refuse some.
#include <QList>
#include <QTimer>
#include <functional>
#include <variant>

#include "files/files_link.h"

namespace corvane::files::testing {

class MemoryLink final : public FilesLink {
    Q_OBJECT
public:
    using FilesLink::FilesLink;

    static void join(MemoryLink& a, MemoryLink& b) {
        a.peer_ = &b;
        b.peer_ = &a;
    }

    bool isOpen() const override { return open_; }
    bool sendText(const QString& text) override {
        if (!open_ || (refuseText && refuseText(text))) {
            return false;
        }
        sentTexts << text;
        post(Frame(text));
        return true;
    }
    bool sendBinary(const QByteArray& bytes) override {
        if (!open_) {
            return false;
        }
        post(Frame(QByteArray(bytes.constData(), bytes.size())));
        return true;
    }
    // A held link reads as a full buffer, so a sender waits as on a congested channel.
    quint64 bufferedAmount() const override { return held_ ? quint64(1) << 30 : 0; }

    // Frames sent while held wait until release().
    void hold() { held_ = true; }
    void release() {
        held_ = false;
        for (const Frame& frame : std::exchange(waiting_, {})) {
            post(frame);
        }
    }
    void close() {
        open_ = false;
        emit closed();
    }

    // A text frame for which this is true cannot be sent.
    std::function<bool(const QString&)> refuseText;
    QStringList sentTexts;

private:
    using Frame = std::variant<QString, QByteArray>;
    void post(const Frame& frame) {
        if (held_) {
            waiting_ << frame;
            return;
        }
        MemoryLink* peer = peer_;
        QTimer::singleShot(0, peer, [peer, frame] {
            if (const auto* text = std::get_if<QString>(&frame)) {
                emit peer->textReceived(*text);
            } else {
                emit peer->binaryReceived(std::get<QByteArray>(frame));
            }
        });
    }

    MemoryLink* peer_ = nullptr;
    bool open_ = true;
    bool held_ = false;
    QList<Frame> waiting_;
};

}  // namespace corvane::files::testing
