#include "wake_on_lan/wake_on_lan.h"
#include "wake_on_lan/wol_requests.h"

#include <exception>

#include "core/errors.h"
#include "wake_on_lan/wake_texts.h"

namespace corvane::wol {

namespace {

const QString kEnabledKey = QStringLiteral("wolEnabled");
const QString kNextOnline = QStringLiteral("It is reported when this desk is next online.");

// Why reporting the target failed, as the status line says it.
QString reportFailureText(const std::exception_ptr& failure) {
    const QString notOn = QStringLiteral("Wake-on-LAN could not be turned on: ");
    try {
        std::rethrow_exception(failure);
    } catch (const ApiError& e) {
        return e.message;
    } catch (const NetworkError& e) {
        return e.kind == NetworkError::Kind::Unreachable || e.kind == NetworkError::Kind::TimedOut
                   ? kNextOnline
                   : notOn + QString::fromUtf8(e.what());
    } catch (const std::exception& e) {
        return notOn + QString::fromUtf8(e.what());
    } catch (...) {
        return notOn;
    }
}

QString withoutTrailingSlashes(QString endpoint) {
    while (endpoint.endsWith(QLatin1Char('/'))) {
        endpoint.chop(1);
    }
    return endpoint;
}

}  // namespace

bool isBusy(WakePhase phase) {
    return phase == WakePhase::Asking || phase == WakePhase::Sending || phase == WakePhase::Sent;
}

WakeOnLan::WakeOnLan(WakeOnLanPort port) : port_(std::move(port)) {}

WakeOnLan::~WakeOnLan() = default;

QString WakeOnLan::reportedKey(const QString& endpoint, const QString& deviceId) {
    const QString base = QStringLiteral("wolReported:") + withoutTrailingSlashes(endpoint);
    return deviceId.isEmpty() ? base : base + QLatin1Char('#') + deviceId;
}

void WakeOnLan::load() {
    const auto stored = port_.preferences().value(kEnabledKey);
    enabled_ = stored && platform::asBool(*stored).value_or(false);
}

QCoro::Task<> WakeOnLan::onAuthenticated(QStringList features, QString deviceId, QString endpoint,
                                         bool accountBound, std::optional<bool> stored) {
    if (endpoint != endpoint_ || deviceId != deviceId_) {
        endpoint_ = endpoint;
        deviceId_ = deviceId;
        reported_.reset();
        stored_.reset();
    }
    online_ = true;
    accountBound_ = accountBound;
    serviceOffers_ = features.contains(QStringLiteral("wol.send"));
    if (stored) {
        stored_ = stored;
        if (!*stored) {
            reported_.reset();
        }
    }
    co_await sync();
}

void WakeOnLan::onOffline() {
    online_ = false;
    serviceOffers_ = false;
}

void WakeOnLan::onSignedOut() {
    reported_.reset();
    stored_.reset();
    accountBound_ = false;
}

QCoro::Task<> WakeOnLan::setEnabled(bool on) {
    enabled_ = on;
    if (on) {
        discoveredAt_.reset();
    }
    status_.clear();
    port_.notify();
    port_.preferences().setValue(kEnabledKey, on);
    co_await sync(true);
}

QCoro::Task<> WakeOnLan::sync(bool force) {
    auto step = [this, force] { return runSync(force); };
    try {
        co_await syncs_.run(step);
    } catch (const ChainClosed&) {
        // This component went before the sync's turn came.
    }
}

QCoro::Task<> WakeOnLan::runSync(bool force) {
    const auto watch = lifetime_.watch();
    if (enabled_) {
        co_await syncEnabled(force);
    } else {
        co_await syncDisabled();
    }
    if (watch) {
        port_.notify();
    }
}

QCoro::Task<> WakeOnLan::syncEnabled(bool force) {
    const auto watch = lifetime_.watch();
    if (!online_) {
        status_ = reported_ ? wolReadyText(*reported_) : kNextOnline;
        co_return;
    }
    if (!accountBound_) {
        status_ = QStringLiteral("Sign in to an account to use Wake-on-LAN.");
        co_return;
    }
    if (!serviceOffers_) {
        status_ = QStringLiteral("This service does not offer Wake-on-LAN.");
        co_return;
    }
    const auto now = port_.now();
    if (force || !discoveredAt_ || now - *discoveredAt_ >= kDiscoveryInterval) {
        discovered_ = port_.discover();
        discoveredAt_ = now;
    }
    if (!discovered_) {
        status_ = QStringLiteral(
            "This desk found no network adapter with a default route and an IPv4 address, so it cannot be "
            "woken. Wake-on-LAN usually needs a wired Ethernet connection.");
        co_return;
    }
    const WolTarget target = *discovered_;
    if (target == reported_ && !force) {
        status_ = wolReadyText(target);
        co_return;
    }
    setReportedBefore(true, endpoint_, deviceId_);
    const auto api = port_.api;
    std::exception_ptr failure;
    try {
        co_await api(kPost, kTargetPath, target.toJson(), false);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!watch) {
        co_return;
    }
    if (failure) {
        status_ = reportFailureText(failure);
        co_return;
    }
    reported_ = target;
    stored_ = true;
    status_ = wolReadyText(target);
}

QCoro::Task<> WakeOnLan::syncDisabled() {
    const auto watch = lifetime_.watch();
    status_.clear();
    if (!online_ || !serviceOffers_) {
        co_return;
    }
    if (reported_ || stored_ == true || reportedBefore()) {
        const auto api = port_.api;
        bool deleted = false;
        try {
            co_await api(kDelete, kTargetPath, std::nullopt, false);
            deleted = true;
        } catch (const std::exception&) {
            // Left for the next sync.
        }
        if (deleted && watch) {
            reported_.reset();
            stored_ = false;
            setReportedBefore(false, endpoint_, deviceId_);
        }
    } else if (stored_ == false) {
        setReportedBefore(false, endpoint_, deviceId_);
    }
}

QCoro::Task<> WakeOnLan::deleteAtService(std::function<QCoro::Task<>()> doDelete, QString deviceId,
                                         QString endpoint) {
    const auto watch = lifetime_.watch();
    bool deleted = false;
    try {
        co_await doDelete();
        deleted = true;
    } catch (const std::exception&) {
        // The target stays at the service; nothing more can be done without its token.
    }
    if (!watch) {
        co_return;
    }
    if (deleted) {
        setReportedBefore(false, endpoint, deviceId);
    }
    reported_.reset();
    stored_.reset();
}

bool WakeOnLan::reportedBefore() const {
    const auto value = port_.preferences().value(reportedKey(endpoint_, deviceId_));
    return value && platform::asBool(*value).value_or(false);
}

void WakeOnLan::setReportedBefore(bool on, const QString& endpoint, const QString& deviceId) {
    try {
        if (on) {
            port_.preferences().setValue(reportedKey(endpoint, deviceId), true);
        } else {
            port_.preferences().remove(reportedKey(endpoint, deviceId));
        }
    } catch (const platform::PreferencesError&) {
        // The flag only helps a later delete; the target role goes on without it.
    }
}

}  // namespace corvane::wol
