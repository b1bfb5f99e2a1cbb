#pragma once
// Whether this computer can share its sound: decided once at start-up by asking the sound server
// for the default output's monitor. The question runs on a thread of its own, so a slow sound
// server cannot hold up the window.
#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

#include <QCoroTask>

namespace corvane {

class SoundGuard : public QObject {
    Q_OBJECT
public:
    // check: answers why sound cannot be captured, or none when it can; runs off the event loop.
    // None: the sound server's monitor is tried. An answer later than limit counts as none.
    explicit SoundGuard(std::function<std::optional<QString>()> check = {},
                        std::chrono::milliseconds limit = std::chrono::seconds(5), QObject* parent = nullptr);

    // Asks once; true when sound can be shared.
    QCoro::Task<bool> probe();
    bool available() const { return available_; }
    // What the probe answered in time: an answer after the limit leaves it false.
    bool shareable() const { return shareable_; }
    // The sentence shown when sound cannot be shared; empty when it can.
    const QString& reason() const { return reason_; }

signals:
    void probed();

private:
    std::function<std::optional<QString>()> check_;
    std::chrono::milliseconds limit_;
    bool available_ = false;
    bool shareable_ = false;
    QString reason_ = QStringLiteral("Checking computer-audio sharing");
};

// "no sound server is running" → "No sound server is running."
QString soundReasonSentence(const QString& why);

}  // namespace corvane
