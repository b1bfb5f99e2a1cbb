#include "service.h"

#include <QDebug>
#include <QFile>

#include "accounts/account_auth.h"
#include "accounts/account_events.h"
#include "accounts/account_operations.h"
#include "accounts/code_mailer.h"
#include "accounts/one_time_codes.h"
#include "accounts/sign_in_limits.h"
#include "admin/admin_routes.h"
#include "announcements/announcements.h"
#include "devices/device_auth.h"
#include "devices/registration.h"
#include "http/http_frontend.h"
#include "rest/address_book_routes.h"
#include "rest/auth_routes.h"
#include "rest/device_routes.h"
#include "rest/release_routes.h"
#include "rest/session_routes.h"
#include "rest/wol_routes.h"
#include "sessions/session_service.h"
#include "signaling/desk_connections.h"
#include "signaling/signaling_protocol.h"
#include "store/account_store.h"
#include "store/address_book_store.h"
#include "store/challenge_store.h"
#include "store/database.h"
#include "store/device_store.h"
#include "store/missed_store.h"
#include "store/session_store.h"
#include "store/settings_store.h"

namespace corvane::service {

namespace {
constexpr int kDueWorkIntervalMs = 500;
const SystemClock systemClock;

// The catalog in the file, or an empty one without a file; a file that cannot be read or used
// stops the start.
ReleaseCatalog catalogFrom(const QString& path) {
    ReleaseCatalog catalog;
    if (path.isEmpty()) {
        return catalog;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("cannot read the release catalog " + path.toStdString());
    }
    const Json parsed = Json::parse(file.readAll().toStdString(), nullptr, false);
    try {
        catalog.set(parsed);
    } catch (const ApiError& error) {
        throw std::runtime_error(path.toStdString() + ": " + error.what());
    }
    return catalog;
}
}  // namespace

// Everything that lives from start() on, in construction order.
struct Service::Parts final : AccountEvents {
    Parts(const ServiceConfig& config, const Clock& clock, Faults& faults)
        : config(config),
          clock(clock),
          faults(faults),
          db(config.databasePath),
          devices(db),
          accounts(db),
          challenges(db),
          outbox(config.outboxPath, config.limits.codeTtlMs),
          book(db),
          missed(db, config.limits.missedKept),
          wol(db),
          sessionStore(db),
          settings(db),
          deviceAuth(devices, config.accounts),
          accountAuth(accounts),
          registration(devices, clock, config),
          mailer(outbox, clock, faults),
          codes(challenges, mailer, clock, config.limits),
          limits(config.limits),
          signIn(accounts, challenges, codes, limits, clock, config),
          operations(accounts, devices, deviceAuth, codes, limits, clock, config.limits, *this),
          announcements(settings, clock),
          desks(clock, config.limits, faults),
          sessions(sessionStore, devices, missed, desks, clock, config.limits),
          signaling(desks, sessions, deviceAuth, devices, missed, wol, announcements, releases, clock, config,
                    faults),
          wakes(devices, wol, desks, clock),
          frontend(router, config.limits) {
        router.setGate([this](const RestRequest& request) {
            if (this->faults.watchRequests) {
                this->faults.watchRequests(request.method, request.segments);
            }
            if (this->faults.restarting(this->clock.nowMs())) {
                throw ApiError(503, code::kServiceRestarting,
                               "The service is restarting. Try again in a moment.");
            }
            if (const Refusal* refusal =
                    refusalFor(this->faults.refusals, request.method, request.segments)) {
                throw refusal->error;
            }
        });
        addDeviceRoutes(router, registration, accountAuth, deviceAuth, devices, missed, config.presence);
        addAuthRoutes(router, signIn, operations, accountAuth, announcements, config);
        addSessionRoutes(router, sessions, deviceAuth, config, clock);
        addAddressBookRoutes(router, book, deviceAuth, {devices, desks, config.presence}, config.limits,
                             clock);
        addReleaseRoutes(router, releases);
        addWolRoutes(router, deviceAuth, accountAuth, wol, wakes, clock);
        frontend.setAnswerDelay([this] { return this->faults.answerDelayMs; });
        frontend.acceptWebSocketsAt(QStringLiteral("/v1/signaling"));
        QObject::connect(&frontend, &HttpFrontend::signalingSocket, &desks, &DeskConnections::adopt);
    }

    ~Parts() override { signaling.stop(); }

    bool deskOnline(const std::string& deviceId) const override { return desks.isOnline(deviceId); }

    bool deskWakeable(const std::string& deviceId) const override { return wol.of(deviceId).has_value(); }

    void deskSignedOut(const std::string& deviceId) override { closeDesk(deviceId, close::kSignedOut); }

    void deskRemoved(const std::string& deviceId) override {
        sessions.endEverySessionOf(deviceId, "service_ended");
        closeDesk(deviceId, close::kSignedOut);
        book.removeOwner(deviceId);
        missed.clear(deviceId);
        wol.remove(deviceId);
        devices.remove(deviceId);
    }

    // Closes the desk's socket with 1008 and reason; its sessions end (a 1008 is never held).
    void closeDesk(const std::string& deviceId, const QString& reason) {
        if (SignalingConnection* connection = desks.of(deviceId)) {
            desks.detach(connection);
            sessions.deskLeft(deviceId, false);
            connection->close(close::kPolicy, reason, false);
        }
    }

    const ServiceConfig& config;
    const Clock& clock;
    Faults& faults;
    Database db;
    DeviceStore devices;
    AccountStore accounts;
    ChallengeStore challenges;
    Outbox outbox;
    AddressBookStore book;
    MissedStore missed;
    WolStore wol;
    SessionStore sessionStore;
    SettingsStore settings;
    DeviceAuth deviceAuth;
    AccountAuth accountAuth;
    Registration registration;
    CodeMailer mailer;
    OneTimeCodes codes;
    SignInLimits limits;
    EmailSignIn signIn;
    AccountOperations operations;
    Announcements announcements;
    ReleaseCatalog releases = catalogFrom(config.releasesPath);
    DeskConnections desks;
    SessionService sessions;
    SignalingProtocol signaling;
    WakeService wakes;
    Router router;
    HttpFrontend frontend;
    Router adminRouter;
    std::unique_ptr<HttpFrontend> adminFrontend;
    quint16 port = 0;
    quint16 adminPort = 0;
};

Service::Service(ServiceConfig config, const Clock* clock, QObject* parent)
    : QObject(parent), config_(std::move(config)), clock_(clock != nullptr ? clock : &systemClock) {
    dueWork_.setInterval(kDueWorkIntervalMs);
    connect(&dueWork_, &QTimer::timeout, this, &Service::runDueWork);
}

Service::~Service() = default;

bool Service::start(QString* error) {
    try {
        parts_ = std::make_unique<Parts>(config_, *clock_, faults_);
        parts_->sessions.restore();
    } catch (const std::exception& failure) {
        parts_.reset();
        *error = QString::fromUtf8(failure.what());
        return false;
    }
    parts_->port = parts_->frontend.start(config_.listenAddress, config_.port);
    if (parts_->port == 0) {
        *error =
            QStringLiteral("cannot listen on %1:%2").arg(config_.listenAddress.toString()).arg(config_.port);
        parts_.reset();
        return false;
    }
    if (config_.testAdmin) {
        addAdminRoutes(parts_->adminRouter, *this);
        parts_->adminFrontend = std::make_unique<HttpFrontend>(parts_->adminRouter, config_.limits);
        parts_->adminPort = parts_->adminFrontend->start(QHostAddress::LocalHost, config_.adminPort);
        if (parts_->adminPort == 0) {
            *error = QStringLiteral("cannot listen for the admin interface on 127.0.0.1:%1")
                         .arg(config_.adminPort);
            parts_.reset();
            return false;
        }
    }
    dueWork_.start();
    return true;
}

quint16 Service::port() const {
    return parts_ ? parts_->port : 0;
}

quint16 Service::adminPort() const {
    return parts_ ? parts_->adminPort : 0;
}

const ServiceConfig& Service::config() const {
    return config_;
}

std::vector<OutboxEntry> Service::outbox(const std::string& email) {
    return parts_->outbox.forEmail(email);
}

TwoStepSetup Service::enableTwoStep(const std::string& email) {
    return parts_->signIn.enableTwoStep(email);
}

void Service::setAnnouncement(const Json& announcement) {
    parts_->announcements.set(announcement);
}

void Service::setReleases(const Json& catalog) {
    parts_->releases.set(catalog);
}

void Service::clearAnnouncement() {
    parts_->announcements.clear();
}

bool Service::dropDesk(const std::string& deviceId) {
    SignalingConnection* connection = parts_->desks.of(deviceId);
    if (connection == nullptr) {
        return false;
    }
    connection->abort();
    return true;
}

bool Service::silenceDesk(const std::string& deviceId) {
    SignalingConnection* connection = parts_->desks.of(deviceId);
    if (connection == nullptr) {
        return false;
    }
    connection->silenced = true;
    return true;
}

bool Service::blockDesk(const std::string& deviceId) {
    if (!parts_->devices.byId(deviceId)) {
        return false;
    }
    parts_->devices.setBlocked(deviceId, true);
    parts_->sessions.endEverySessionOf(deviceId, "service_ended");
    parts_->closeDesk(deviceId, close::kDeskBlocked);
    return true;
}

bool Service::unblockDesk(const std::string& deviceId) {
    if (!parts_->devices.byId(deviceId)) {
        return false;
    }
    parts_->devices.setBlocked(deviceId, false);
    return true;
}

bool Service::signOutDesk(const std::string& deviceId) {
    if (!parts_->devices.byId(deviceId)) {
        return false;
    }
    parts_->devices.setSignedOut(deviceId, true);
    parts_->closeDesk(deviceId, close::kSignedOut);
    return true;
}

void Service::setAnswerDelay(int ms) {
    faults_.answerDelayMs = std::max(ms, 0);
}

void Service::setSignalRewrite(std::function<void(const std::string& kind, Json& payload)> rewrite) {
    faults_.rewriteSignal = std::move(rewrite);
}

void Service::watchRequests(
    std::function<void(const std::string& method, const std::vector<std::string>& path)> watch) {
    faults_.watchRequests = std::move(watch);
}

bool Service::sendToDesk(const std::string& deviceId, const Json& message) {
    if (!parts_->desks.isOnline(deviceId)) {
        return false;
    }
    parts_->desks.send(deviceId, message);
    return true;
}

void Service::setMailUnavailable(bool unavailable) {
    faults_.mailUnavailable = unavailable;
}

void Service::setRefusals(std::vector<Refusal> refusals) {
    faults_.refusals = std::move(refusals);
}

void Service::restart() {
    faults_.restartingUntilMs = clock_->nowMs() + config_.limits.restartWindowMs;
    for (SignalingConnection* connection : parts_->desks.all()) {
        connection->close(close::kRestarting, close::kServiceRestarting, true);
    }
}

void Service::shutdown() {
    if (!parts_) {
        return;
    }
    parts_->signaling.stop();
    dueWork_.stop();
    for (SignalingConnection* connection : parts_->desks.all()) {
        connection->close(close::kRestarting, close::kServiceRestarting, true);
    }
}

std::size_t Service::desksOnline() const {
    return parts_ ? parts_->desks.online() : 0;
}

std::size_t Service::liveSessions() const {
    return parts_ ? parts_->sessions.liveCount() : 0;
}

bool Service::holdsConnectedSession(const std::string& deviceId) const {
    return parts_ && parts_->sessions.holdsConnectedSession(deviceId);
}

bool Service::reportedConnected(const std::string& deviceId, const std::string& sessionId) const {
    return parts_ && parts_->sessions.reportedConnected(deviceId, sessionId);
}

void Service::runDueWork() {
    if (!parts_) {
        return;
    }
    try {
        parts_->sessions.runDue();
        parts_->signaling.runDue();
        parts_->limits.forgetIdle(clock_->nowMs());
        parts_->registration.forgetIdle(clock_->nowMs());
        parts_->challenges.removeExpired(clock_->nowMs());
    } catch (const std::exception& failure) {
        qWarning().noquote() << "timed work failed:" << failure.what();
    }
}

}  // namespace corvane::service
