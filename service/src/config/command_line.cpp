#include "config/command_line.h"

#include <QCommandLineParser>
#include <QFile>

namespace corvane::service {

namespace {

std::vector<std::string> toStdList(const QStringList& list) {
    std::vector<std::string> result;
    for (const auto& entry : list) {
        result.push_back(entry.toStdString());
    }
    return result;
}

bool urlsHaveScheme(const QStringList& urls, const QStringList& schemes) {
    for (const auto& url : urls) {
        const QString scheme = url.section(QLatin1Char(':'), 0, 0).toLower();
        if (!schemes.contains(scheme)) {
            return false;
        }
    }
    return true;
}

CommandLineResult failure(const QString& message) {
    return {std::nullopt, message, 2};
}

}  // namespace

CommandLineResult parseCommandLine(const QStringList& arguments, const QString& defaultDatabase) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Corvane service: REST and signalling for desks."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption listen(QStringLiteral("listen"),
                                    QStringLiteral("Address to listen on (default 127.0.0.1)."),
                                    QStringLiteral("address"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption port(QStringLiteral("port"),
                                  QStringLiteral("Port to listen on; 0 picks one (default 8787)."),
                                  QStringLiteral("port"), QStringLiteral("8787"));
    const QCommandLineOption database(
        QStringLiteral("database"),
        QStringLiteral("SQLite database file, or :memory: (default in the data folder)."),
        QStringLiteral("path"));
    const QCommandLineOption accounts(QStringLiteral("accounts"),
                                      QStringLiteral("Accounts: off, optional or required."),
                                      QStringLiteral("mode"), QStringLiteral("optional"));
    const QCommandLineOption stun(QStringLiteral("stun"), QStringLiteral("A STUN server URL (repeatable)."),
                                  QStringLiteral("url"));
    const QCommandLineOption turn(QStringLiteral("turn"), QStringLiteral("A TURN server URL (repeatable)."),
                                  QStringLiteral("url"));
    const QCommandLineOption turnSecret(
        QStringLiteral("turn-secret-file"),
        QStringLiteral("File holding the secret shared with the TURN server."), QStringLiteral("path"));
    const QCommandLineOption grace(
        QStringLiteral("grace"),
        QStringLiteral("Seconds a session waits for a desk's signalling to return, "
                       "10..30, or 0 for none (default 15)."),
        QStringLiteral("seconds"), QStringLiteral("15"));
    const QCommandLineOption pairLimit(
        QStringLiteral("pair-limit"),
        QStringLiteral("Requests one desk may make to another per minute (default 10)."),
        QStringLiteral("count"), QStringLiteral("10"));
    const QCommandLineOption perAddress(
        QStringLiteral("connections-per-address"),
        QStringLiteral("Connections one peer address may hold open (default 256)."), QStringLiteral("count"),
        QStringLiteral("256"));
    const QCommandLineOption newDesks(
        QStringLiteral("new-desks-per-minute"),
        QStringLiteral("Desks one peer address may register per minute (default 20)."),
        QStringLiteral("count"), QStringLiteral("20"));
    const QCommandLineOption requestsPerDesk(
        QStringLiteral("requests-per-minute"),
        QStringLiteral("Session requests one desk may make per minute, to any desks (default 30)."),
        QStringLiteral("count"), QStringLiteral("30"));
    const QCommandLineOption admin(
        QStringLiteral("test-admin"),
        QStringLiteral("Serve the test and fault interface on 127.0.0.1 (off by default)."));
    const QCommandLineOption adminPort(QStringLiteral("test-admin-port"),
                                       QStringLiteral("Port of the test interface; 0 picks one (default 0)."),
                                       QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption rotateTokens(
        QStringLiteral("rotate-tokens"),
        QStringLiteral("Hand out a new device token at every re-registration (for testing desks)."));
    const QCommandLineOption withoutPresence(
        QStringLiteral("without-presence"),
        QStringLiteral("Leave the online-visibility feature out, as a service without it (for testing "
                       "desks)."));
    const QCommandLineOption releases(
        QStringLiteral("releases"),
        QStringLiteral("JSON file of the published releases: {\"releases\": [signed manifests], "
                       "\"minimumVersion\"?, \"downloadUrl\"?}."),
        QStringLiteral("path"));
    parser.addOptions({listen, port, database, accounts, stun, turn, turnSecret, grace, pairLimit, perAddress,
                       newDesks, requestsPerDesk, admin, adminPort, rotateTokens, withoutPresence, releases});
    if (!parser.parse(arguments)) {
        return failure(parser.errorText());
    }
    if (parser.isSet(help)) {
        return {std::nullopt, parser.helpText(), 0};
    }
    if (!parser.positionalArguments().isEmpty()) {
        return failure(QStringLiteral("unexpected argument: %1").arg(parser.positionalArguments().first()));
    }

    ServiceConfig config;
    if (!config.listenAddress.setAddress(parser.value(listen))) {
        return failure(QStringLiteral("--listen needs an IP address"));
    }
    bool ok = false;
    const uint portNumber = parser.value(port).toUInt(&ok);
    if (!ok || portNumber > 65535) {
        return failure(QStringLiteral("--port needs a number from 0 to 65535"));
    }
    config.port = static_cast<quint16>(portNumber);
    config.databasePath = parser.isSet(database) ? parser.value(database) : defaultDatabase;

    const QString mode = parser.value(accounts);
    if (mode == QStringLiteral("off")) {
        config.accounts = AccountsMode::Off;
    } else if (mode == QStringLiteral("optional")) {
        config.accounts = AccountsMode::Optional;
    } else if (mode == QStringLiteral("required")) {
        config.accounts = AccountsMode::Required;
    } else {
        return failure(QStringLiteral("--accounts is off, optional or required"));
    }

    const int graceSeconds = parser.value(grace).toInt(&ok);
    if (!ok || (graceSeconds != 0 && (graceSeconds < 10 || graceSeconds > 30))) {
        return failure(QStringLiteral("--grace is 0 or a whole number from 10 to 30"));
    }
    config.limits.setGrace(graceSeconds);

    const int pairRequests = parser.value(pairLimit).toInt(&ok);
    if (!ok || pairRequests < 1) {
        return failure(QStringLiteral("--pair-limit needs a whole number of at least 1"));
    }
    config.limits.pairRequests = pairRequests;

    const int connections = parser.value(perAddress).toInt(&ok);
    if (!ok || connections < 1) {
        return failure(QStringLiteral("--connections-per-address needs a whole number of at least 1"));
    }
    config.limits.connectionsPerAddress = connections;
    const int desksPerMinute = parser.value(newDesks).toInt(&ok);
    if (!ok || desksPerMinute < 1) {
        return failure(QStringLiteral("--new-desks-per-minute needs a whole number of at least 1"));
    }
    config.limits.registrationsPerAddress = desksPerMinute;
    config.limits.registrationWindowMs = 60'000;
    const int requestsPerMinute = parser.value(requestsPerDesk).toInt(&ok);
    if (!ok || requestsPerMinute < 1) {
        return failure(QStringLiteral("--requests-per-minute needs a whole number of at least 1"));
    }
    config.limits.requestsPerDesk = requestsPerMinute;
    config.limits.requestsPerDeskWindowMs = 60'000;

    if (!urlsHaveScheme(parser.values(stun), {QStringLiteral("stun"), QStringLiteral("stuns")})) {
        return failure(QStringLiteral("--stun takes stun: or stuns: URLs"));
    }
    if (!urlsHaveScheme(parser.values(turn), {QStringLiteral("turn"), QStringLiteral("turns")})) {
        return failure(QStringLiteral("--turn takes turn: or turns: URLs"));
    }
    config.ice.stunUrls = toStdList(parser.values(stun));
    config.ice.turnUrls = toStdList(parser.values(turn));
    if (parser.isSet(turnSecret)) {
        QFile file(parser.value(turnSecret));
        if (!file.open(QIODevice::ReadOnly)) {
            return failure(QStringLiteral("cannot read %1").arg(file.fileName()));
        }
        config.ice.turnSecret = file.readAll().trimmed().toStdString();
    }
    if (!config.ice.turnUrls.empty() && config.ice.turnSecret.empty()) {
        return failure(QStringLiteral("--turn needs --turn-secret-file with a non-empty secret"));
    }

    config.testAdmin = parser.isSet(admin);
    const uint adminPortNumber = parser.value(adminPort).toUInt(&ok);
    if (!ok || adminPortNumber > 65535) {
        return failure(QStringLiteral("--test-admin-port needs a number from 0 to 65535"));
    }
    config.adminPort = static_cast<quint16>(adminPortNumber);
    config.rotateTokens = parser.isSet(rotateTokens);
    config.presence = !parser.isSet(withoutPresence);
    config.releasesPath = parser.value(releases);
    return {std::move(config), {}, 0};
}

}  // namespace corvane::service
