#include "wake_on_lan/wake_texts.h"

#include <chrono>

#include "core/errors.h"
#include "wire/formatting.h"

namespace corvane::wol {

QString wolReadyText(const WolTarget& target) {
    const QString noun = target.macs.size() == 1 ? QStringLiteral("adapter") : QStringLiteral("adapters");
    return QStringLiteral("On: %1 %2 on %3.")
        .arg(noun, target.macs.join(QStringLiteral(", ")), target.network.text());
}

QString wakeSendingText(const QString& helper) {
    return QStringLiteral("Sending a wake signal through %1…").arg(helper);
}

QString wakeSentText(const QString& helper) {
    return QStringLiteral("Wake signal sent through %1. It can take a minute to come online.").arg(helper);
}

QString wakeFailedText(const QString& helper, const QString& reason) {
    QString why = QStringLiteral("an error");
    if (reason == QLatin1String("socket_error")) {
        why = QStringLiteral("its network did not allow the broadcast");
    } else if (reason == QLatin1String("not_sent")) {
        why = QStringLiteral("nothing could be sent");
    } else if (reason == QLatin1String("bad_request")) {
        why = QStringLiteral("the request was not valid");
    }
    return QStringLiteral("%1 could not send the wake signal (%2).").arg(helper, why);
}

QString wakeNoAnswerText(const QString& helper) {
    return QStringLiteral("%1 did not answer. It may have just gone offline; try again.").arg(helper);
}

QString wakeOnlineText(const QString& name) {
    return QStringLiteral("%1 is online.").arg(name);
}

QString wakeStillOfflineText(const QString& name) {
    return QStringLiteral(
               "%1 has not come online yet. Check that Wake-on-LAN is allowed in its BIOS/UEFI and network "
               "adapter, and that it is asleep rather than shut down.")
        .arg(name);
}

namespace {

QString rateLimitText(const ApiError& error, const QString& prefix, const QString& withoutWait) {
    if (error.retryAfter && *error.retryAfter >= 1) {
        const auto wait = formatDuration(std::chrono::seconds(*error.retryAfter));
        return prefix + QStringLiteral(" You can send another in %1.").arg(wait);
    }
    return prefix + QLatin1Char(' ') + withoutWait;
}

}  // namespace

QString wakeErrorText(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const ApiError& e) {
        if (e.code == QStringLiteral("RATE_LIMITED") && e.cause == QStringLiteral("wake_repeat")) {
            return rateLimitText(e, QStringLiteral("A wake signal was sent to this desk a moment ago."),
                                 QStringLiteral("Wait before sending another."));
        }
        if (e.code == QStringLiteral("RATE_LIMITED") && e.cause == QStringLiteral("wake_account")) {
            return rateLimitText(e, QStringLiteral("Your account sent too many wake signals."),
                                 QStringLiteral("Try again later."));
        }
        if (e.code && !e.message.trimmed().isEmpty()) {
            return e.message.trimmed();
        }
    } catch (const NetworkError& e) {
        if (e.kind == NetworkError::Kind::Unreachable || e.kind == NetworkError::Kind::TimedOut) {
            return QStringLiteral("The service could not be reached. Try again.");
        }
    } catch (...) {
    }
    return QStringLiteral("The wake signal could not be sent. Try again.");
}

}  // namespace corvane::wol
