#pragma once
// Everything the service can be told at start. Defaults are the ones the desk client expects from
// its built-in endpoint; tests shorten some limits.
#include <QHostAddress>
#include <QString>
#include <algorithm>
#include <string>
#include <vector>

namespace corvane::service {

enum class AccountsMode { Off, Optional, Required };

struct IceConfig {
    std::vector<std::string> stunUrls;
    std::vector<std::string> turnUrls;
    std::string turnSecret;  // shared with the TURN server; relay is offered only with TURN URLs and a secret
    qint64 turnCredentialSeconds = 3600;

    bool relayAvailable() const { return !turnUrls.empty() && !turnSecret.empty(); }
};

struct Limits {
    // Sessions and presence.
    qint64 requestWindowMs = 60'000;
    int graceSeconds = 15;  // 0 turns session resume off
    qint64 authTimeoutMs = 10'000;
    qint64 idleSilenceMs = 45'000;  // desks heartbeat about every 10 s when idle
    // A desk in a connected session heartbeats at least three times within its own watchdog limit,
    // min(grace - 5, 15) s; this is that limit for the default grace.
    qint64 liveSilenceMs = 10'000;
    int pairRequests = 10;  // requests from one desk to another within pairWindowMs
    qint64 pairWindowMs = 60'000;
    // Sign-in codes.
    int codeLength = 6;
    qint64 codeTtlMs = 600'000;
    int codeAttempts = 5;
    qint64 resendWaitMs = 60'000;
    int codesPerEmailPerHour = 5;
    int codesPerAddressPerHour = 30;
    qint64 twoStepTtlMs = 300'000;
    int twoStepAttempts = 5;
    int twoStepFailuresBeforeLock = 10;
    qint64 twoStepLockMs = 900'000;
    // Sizes.
    int maxBodyBytes = 16 * 1024;
    int maxFrameBytes = 128 * 1024;
    double framesPerSecond = 100;
    double frameBurst = 400;
    int addressBookEntries = 500;
    int missedKept = 50;
    int historyEntries = 100;
    // How long a restart refuses new work.
    qint64 restartWindowMs = 2'000;
    // Connections, checked on the bytes as they arrive, before anything is buffered whole.
    int maxRequestLineBytes = 8 * 1024;
    int maxHeaderBytes = 16 * 1024;  // every header line together
    int maxHeaderLines = 100;
    qint64 idleConnectionMs = 30'000;  // a keep-alive connection with no request under way
    qint64 requestMs = 10'000;         // from a request's first byte to its last
    int connectionsPerAddress = 256;
    int descriptorReserve = 64;               // descriptors a flood of connections never takes
    qint64 maxUnsentBytes = 4 * 1024 * 1024;  // a socket whose peer stops reading is closed past this
    // New desks one address may register, and session requests one desk may make to any desks.
    int registrationsPerAddress = 20;
    qint64 registrationWindowMs = 60'000;
    int requestsPerDesk = 30;
    qint64 requestsPerDeskWindowMs = 60'000;

    void setGrace(int seconds) {
        graceSeconds = seconds;
        liveSilenceMs = std::min<qint64>(std::max(seconds - 5, 5), 15) * 1000;
    }
};

struct ServiceConfig {
    QHostAddress listenAddress = QHostAddress::LocalHost;
    quint16 port = 8787;
    QString databasePath = QStringLiteral(":memory:");
    // Where sign-in and deletion codes are written (a file only the user can read); empty: they are
    // only seen through the test interface.
    QString outboxPath;
    AccountsMode accounts = AccountsMode::Optional;
    IceConfig ice;
    Limits limits;
    // A JSON file of the published releases and the oldest version desks may use (see
    // ReleaseCatalog); empty: nothing is published.
    QString releasesPath;
    bool testAdmin = false;
    quint16 adminPort = 0;
    // Test tooling, to see desks cope with services that behave otherwise:
    // every re-registration hands out a new device token, and the old one stops working;
    bool rotateTokens = false;
    // the online-visibility feature is left out: its path answers 404 and every desk is shown.
    bool presence = true;
};

}  // namespace corvane::service
