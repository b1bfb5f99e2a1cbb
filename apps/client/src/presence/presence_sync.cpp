#include "presence/presence_sync.h"

#include <QPointer>

#include "core/errors.h"
#include "corvane/json/strict.h"
#include "locale/language.h"

namespace corvane {

QString presenceStateText(PresenceState state) {
    switch (state) {
        case PresenceState::Pending:
            return tr(QStringLiteral("Saved here; the service is told when this desk is online."));
        case PresenceState::Unsupported:
            return tr(QStringLiteral(
                "This service cannot hide a desk's status yet; others who know this desk still see it."));
        case PresenceState::Failed:
            return tr(QStringLiteral(
                "The service did not take the change; it is tried again when this desk reconnects."));
        case PresenceState::Synced:
            break;
    }
    return {};
}

PresenceSync::PresenceSync(std::function<bool()> showOnline, QObject* parent)
    : QObject(parent), showOnline_(std::move(showOnline)) {
    retryTimer_.setSingleShot(true);
    QObject::connect(&retryTimer_, &QTimer::timeout, this, [this] { check(link_); });
}

void PresenceSync::forgetRead() {
    flagRead_ = false;
    failedWant_.reset();
    retries_ = 0;
    retryTimer_.stop();
}

void PresenceSync::check(PresenceLink* link) {
    if (disposed_ || link == nullptr) {
        return;
    }
    link_ = link;
    const bool want = showOnline_();
    const QString deviceId = link->deviceId();
    if (deviceId.isEmpty()) {
        return;
    }
    if (deviceId_ != deviceId) {
        // A new registration: nothing known about the old device applies.
        deviceId_ = deviceId;
        serviceVisible_.reset();
        supported_.reset();
        forgetRead();
    }
    if (!link->online()) {
        // Read again after every reconnection.
        forgetRead();
        if (supported_ == false) {
            set(want ? PresenceState::Synced : PresenceState::Unsupported);
        } else {
            set(want == serviceVisible_.value_or(true) ? PresenceState::Synced : PresenceState::Pending);
        }
        return;
    }
    if (busy_) {
        return;
    }
    if (failedWant_) {
        if (want == *failedWant_) {
            return;  // the failure stands until the setting changes or the desk reconnects
        }
        failedWant_.reset();
    }
    if (!flagRead_) {
        if (retryTimer_.isActive() && want) {
            return;
        }
        retryTimer_.stop();
        request(want, true);
        return;
    }
    if (supported_ == false) {
        set(want ? PresenceState::Synced : PresenceState::Unsupported);
    } else if (want != serviceVisible_.value_or(true)) {
        request(want, false);
    } else {
        set(PresenceState::Synced);
    }
}

QCoro::Task<> PresenceSync::request(bool want, bool read) {
    busy_ = true;
    const std::optional<QString> deviceId = deviceId_;
    QPointer<PresenceSync> self(this);
    std::optional<nlohmann::ordered_json> answer;
    std::exception_ptr failure;
    try {
        const std::optional<bool> visible = read ? std::nullopt : std::optional<bool>(want);
        answer = co_await link_->presence(visible);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || disposed_) {
        co_return;
    }
    if (deviceId == deviceId_) {
        if (answer) {
            supported_ = true;
            const bool hidden = json::boolean(*answer, "visible") == false;
            serviceVisible_ = read ? !hidden : want;
            flagRead_ = true;
            if (read) {
                retries_ = 0;
            }
        } else {
            std::optional<int> status;
            try {
                std::rethrow_exception(failure);
            } catch (const ApiError& error) {
                status = error.status;
            } catch (...) {
            }
            if (status == 404 || status == 405) {
                // The service has no visibility feature; it shows every desk.
                supported_ = false;
                serviceVisible_ = true;
                flagRead_ = true;
            } else if (read && want && status) {
                quietRetry();
            } else {
                // A lost answer or a gateway failure leaves open whether a write took effect.
                if (!status || *status == 502 || *status == 504) {
                    serviceVisible_.reset();
                    flagRead_ = false;
                }
                if (read && want) {
                    quietRetry();
                } else {
                    failedWant_ = want;
                    set(PresenceState::Failed);
                }
            }
        }
    }
    busy_ = false;
    check(link_);
}

void PresenceSync::quietRetry() {
    if (retryDelays_.isEmpty()) {
        return;
    }
    const auto wait = retryDelays_[std::min<qsizetype>(retries_, retryDelays_.size() - 1)];
    ++retries_;
    retryTimer_.start(wait);
}

void PresenceSync::set(PresenceState state) {
    if (!disposed_ && state != state_) {
        state_ = state;
        emit changed();
    }
}

void PresenceSync::dispose() {
    disposed_ = true;
    retryTimer_.stop();
}

}  // namespace corvane
