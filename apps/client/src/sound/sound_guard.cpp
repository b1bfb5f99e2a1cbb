#include "sound/sound_guard.h"

#include <QPointer>
#include <thread>

#include "core/next_signal.h"
#include "rtc/sound_capture.h"
#include "rtc/thread_relay.h"

namespace corvane {

QString soundReasonSentence(const QString& why) {
    QString sentence = why.trimmed();
    if (sentence.isEmpty()) {
        return QStringLiteral("This computer cannot share its sound.");
    }
    sentence[0] = sentence[0].toUpper();
    if (!sentence.endsWith(QLatin1Char('.'))) {
        sentence += QLatin1Char('.');
    }
    return sentence;
}

SoundGuard::SoundGuard(std::function<std::optional<QString>()> check, std::chrono::milliseconds limit,
                       QObject* parent)
    : QObject(parent),
      check_(check ? std::move(check) : [] { return rtc::SoundCapture::computerSoundUnavailable(); }),
      limit_(limit) {}

QCoro::Task<bool> SoundGuard::probe() {
    std::shared_ptr<rtc::ThreadRelay> relay = rtc::ThreadRelay::create(this);
    NextSignal next(this, &SoundGuard::probed, limit_);
    QPointer<SoundGuard> guard(this);
    std::thread([relay, check = check_, self = this] {
        const std::optional<QString> why = check();
        relay->post([self, why] {
            self->available_ = !why;
            self->reason_ = why ? soundReasonSentence(*why) : QString();
            emit self->probed();
        });
    }).detach();
    if (!co_await next.arrival()) {
        if (guard && !available_) {
            reason_ = QStringLiteral("The sound server did not answer.");
        }
        co_return false;  // no answer in time, or this guard went away first
    }
    shareable_ = available_;
    co_return shareable_;
}

}  // namespace corvane
