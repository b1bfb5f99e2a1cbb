#include "session_slot/host_consent.h"

#include <QPointer>

#include "core/errors.h"
#include "corvane/json/strict.h"
#include "presence/api_answer.h"
#include "session/session_record.h"
#include "session_slot/session_slot.h"
#include "wire/endpoints.h"

namespace corvane {

HostConsent::HostConsent(SessionSlot& slot, ConsentPort port) : slot_(slot), port_(std::move(port)) {}

QCoro::Task<> HostConsent::consent(bool accept, std::optional<QString> sessionId, ConsentChoice choice,
                                   std::optional<QString> displayId) {
    if (!slot_.host() || !slot_.pending() || (sessionId && *sessionId != slot_.sessionId())) {
        co_return;
    }
    const QString id = slot_.sessionId();
    QPointer<HostConsent> guard(this);
    auto stillCurrent = [&] { return guard && slot_.sessionId() == id; };
    // A capture that finished for a request that is gone is let go at once: no screen stays
    // captured for nobody.
    auto stillAsked = [&] {
        if (stillCurrent() && slot_.pending()) {
            return;
        }
        if (!stillCurrent()) {
            port_.releaseCapture(id);
        }
        throw StateError(QStringLiteral("Request is no longer active"));
    };
    if (accept && port_.updateRequired()) {
        throw StateError(
            QStringLiteral("Update Corvane first: this version can no longer connect or accept requests."));
    }

    std::exception_ptr failure;
    try {
        QStringList grant;
        if (accept) {
            const bool wantSound = choice.audio && port_.canShareAudio();
            const bool soundShared = co_await port_.capture(displayId, wantSound);
            if (!guard) {
                co_return;
            }
            stillAsked();
            if (wantSound && !soundShared) {
                port_.localNotify(QStringLiteral(
                    "This computer's sound could not be started. The session goes on without it."));
            }
            // The helper's probe may ask the person at this desk, and the request may end meanwhile.
            const bool controlAllowed = co_await port_.consentControl(choice.control);
            if (!guard) {
                co_return;
            }
            stillAsked();
            const QStringList requested = stringsOf(*slot_.session, "capabilities");
            grant = consentGrant(soundShared, choice, controlAllowed, port_.localCapabilities(),
                                 QSet<QString>(requested.begin(), requested.end()));
            if (slot_.record) {
                slot_.record->granted = grant;
            }
        }
        Json list = Json::array();
        for (const QString& capability : grant) {
            list.push_back(capability.toStdString());
        }
        const Json body = {{"accept", accept}, {"capabilities", list}};
        co_await port_.post(SessionSlot::sessionPath(id, "consent"), body);
        if (!accept && stillCurrent()) {
            EndOptions options;
            options.remote = true;
            co_await port_.end(QStringLiteral("host_rejected"), options);
        }
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!stillCurrent()) {
        std::rethrow_exception(failure);
    }
    std::optional<ApiError> updateRequired;
    try {
        std::rethrow_exception(failure);
    } catch (const ApiError& error) {
        if (accept && error.code == QLatin1String("UPDATE_REQUIRED") &&
            error.cause == QLatin1String("min_version")) {
            updateRequired = error;
        }
    } catch (...) {
    }
    if (updateRequired) {
        port_.dropPendingCapture();
        const Json body = {{"accept", false}, {"capabilities", Json::array()}};
        try {
            co_await port_.post(SessionSlot::sessionPath(id, "consent"), body);
        } catch (...) {
        }
        if (stillCurrent()) {
            EndOptions options;
            options.remote = true;
            co_await port_.end(QStringLiteral("host_rejected"), options);
        }
        const ApiError& error = *updateRequired;
        throw ApiError(
            error.status, error.code,
            serviceText(error, QStringLiteral("This version of Corvane is no longer supported. Download "
                                              "the latest version at %1.")
                                   .arg(downloadPage())),
            error.body, error.retryAfter, error.cause);
    }
    // A failed acceptance tears the request down rather than leaving a half-made capture; a
    // failed decline is still a decline.
    co_await port_.end(accept ? QStringLiteral("host_capture_ended") : QStringLiteral("host_rejected"), {});
    std::rethrow_exception(failure);
}

}  // namespace corvane
