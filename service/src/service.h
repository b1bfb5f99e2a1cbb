#pragma once
// The whole service in one object: storage, REST, signalling and sessions on one port, plus the
// operator's and tests' handles on it (the outbox, announcements, two-step setup and injected
// faults). Everything runs on the thread that owns it.
#include <QObject>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "accounts/email_sign_in.h"
#include "accounts/outbox.h"
#include "config/faults.h"
#include "config/service_config.h"
#include "util/clock.h"

namespace corvane::service {

class Service : public QObject {
    Q_OBJECT
public:
    // clock must outlive the service; by default the system clock.
    explicit Service(ServiceConfig config, const Clock* clock = nullptr, QObject* parent = nullptr);
    ~Service() override;

    // Opens the database and starts listening; false with a reason when that failed.
    bool start(QString* error);
    quint16 port() const;
    quint16 adminPort() const;
    const ServiceConfig& config() const;

    // Operator.
    std::vector<OutboxEntry> outbox(const std::string& email);
    TwoStepSetup enableTwoStep(const std::string& email);
    void setAnnouncement(const Json& announcement);
    // Replaces the published releases: {"releases", "minimumVersion"?, "downloadUrl"?}.
    void setReleases(const Json& catalog);
    void clearAnnouncement();

    // Faults. The desk functions answer false for a desk that is unknown (or, for drop, offline).
    bool dropDesk(const std::string& deviceId);
    // The desk's socket stays open and the service still hears it, but sends it nothing more.
    bool silenceDesk(const std::string& deviceId);
    bool blockDesk(const std::string& deviceId);
    bool unblockDesk(const std::string& deviceId);
    bool signOutDesk(const std::string& deviceId);
    void setAnswerDelay(int ms);
    void setMailUnavailable(bool unavailable);
    // From now on these requests are refused with their errors; an empty list ends the refusals.
    void setRefusals(std::vector<Refusal> refusals);
    // A party in the middle: rewrite sees every relayed signal's payload and may change it.
    void setSignalRewrite(std::function<void(const std::string& kind, Json& payload)> rewrite);
    // A party in the middle: the desk gets message as if the service had sent it.
    bool sendToDesk(const std::string& deviceId, const Json& message);
    // watch sees the method and path segments of every REST request as it arrives.
    void watchRequests(
        std::function<void(const std::string& method, const std::vector<std::string>& path)> watch);
    // Closes every signalling socket with 1012 and refuses new work for the restart window; sessions
    // wait their grace for both desks to come back.
    void restart();

    // Before the process exits: every desk hears 1012 and may hold its sessions; the service stops
    // acting on them, and takes the sessions back when it starts again on the same database.
    void shutdown();

    std::size_t desksOnline() const;
    std::size_t liveSessions() const;
    // The desk has told the service that the peer connection of one of its sessions is up, so a
    // restart holds that session for its grace.
    bool holdsConnectedSession(const std::string& deviceId) const;
    // The same for one session: a desk with several sessions (one per tab) reports each by itself.
    bool reportedConnected(const std::string& deviceId, const std::string& sessionId) const;
    // Runs the timed work (expiries, graces, silent desks) now; a timer also runs it twice a second.
    void runDueWork();

private:
    struct Parts;
    // Declared before parts_, which refers to them, so they outlive it.
    ServiceConfig config_;
    const Clock* clock_;
    Faults faults_;
    std::unique_ptr<Parts> parts_;
    QTimer dueWork_;
};

}  // namespace corvane::service
