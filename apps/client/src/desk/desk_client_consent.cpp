// The host's answer to an attended request: capture, the grant, and the consent to the service.
#include "corvane/json/strict.h"
#include "desk/desk_client.h"
#include "peer/session_media.h"
#include "presence/api_answer.h"
#include "rtc/screen_capture.h"
#include "rtc/sound_capture.h"
#include "wire/endpoints.h"

namespace corvane {

QCoro::Task<> DeskClient::consent(bool accept, std::optional<QString> sessionId, ConsentChoice choice,
                                  std::optional<QString> displayId) {
    if (!host() || !pending() || (sessionId && *sessionId != this->sessionId())) {
        co_return;
    }
    const QString id = this->sessionId();
    QPointer<DeskClient> guard(this);
    auto stillCurrent = [&] { return guard && this->sessionId() == id; };
    // A capture that finished for a request that is gone is let go at once: no screen stays
    // captured for nobody.
    auto stillAsked = [&] {
        if (stillCurrent() && pending()) {
            return;
        }
        if (!stillCurrent() && media().sessionId == id && (media().screen || media().sound)) {
            media().screen.reset();
            media().sound.reset();
            emit changed();
        }
        throw StateError(QStringLiteral("Request is no longer active"));
    };
    if (accept && updateRequired()) {
        throw StateError(
            QStringLiteral("Update Corvane first: this version can no longer connect or accept requests."));
    }

    std::exception_ptr failure;
    try {
        QStringList grant;
        if (accept) {
            const bool wantSound = choice.audio && canShareAudio();
            bool soundShared = false;
            if (captureScreen) {
                soundShared = co_await captureScreen(*this, displayId, wantSound);
            }
            if (!guard) {
                co_return;
            }
            stillAsked();
            if (wantSound && !soundShared) {
                localNotify(QStringLiteral(
                    "This computer's sound could not be started. The session goes on without it."));
            }
            // The helper's probe may ask the person at this desk, and the request may end meanwhile.
            const bool controlAllowed = co_await consentControl(choice.control);
            if (!guard) {
                co_return;
            }
            stillAsked();
            const QStringList requested = stringsOf(*slot_->session, "capabilities");
            grant = consentGrant(soundShared, choice, controlAllowed, localCapabilities(),
                                 QSet<QString>(requested.begin(), requested.end()));
            if (slot_->record) {
                slot_->record->granted = grant;
            }
        }
        Json list = Json::array();
        for (const QString& capability : grant) {
            list.push_back(capability.toStdString());
        }
        const Json body = {{"accept", accept}, {"capabilities", list}};
        co_await api("POST", sessionPath(id, "consent"), body);
        if (!accept && stillCurrent()) {
            EndOptions options;
            options.remote = true;
            co_await end(QStringLiteral("host_rejected"), options);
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
        dropPendingCapture();
        const Json body = {{"accept", false}, {"capabilities", Json::array()}};
        try {
            co_await api("POST", sessionPath(id, "consent"), body);
        } catch (...) {
        }
        if (stillCurrent()) {
            EndOptions options;
            options.remote = true;
            co_await end(QStringLiteral("host_rejected"), options);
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
    co_await end(accept ? QStringLiteral("host_capture_ended") : QStringLiteral("host_rejected"));
    std::rethrow_exception(failure);
}

}  // namespace corvane
