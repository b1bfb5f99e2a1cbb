// corvane-service: the local Corvane service. See service/README.md for its options.
#include <sys/resource.h>

#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QLoggingCategory>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>
#include <csignal>
#include <cstdio>

#include "config/command_line.h"
#include "service.h"
#include "util/private_files.h"

using corvane::service::Service;

namespace {

int signalPipe[2] = {-1, -1};

void onTerminate(int) {
    const char byte = 1;
    [[maybe_unused]] auto written = ::write(signalPipe[1], &byte, 1);
}

// Every desk holds one socket open; take every descriptor the system allows.
void raiseDescriptorLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

// The user's data folder of the service, created 0700: the database and the outbox live there.
QString dataFolder() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    corvane::service::makePrivateFolder(folder);
    return folder;
}

QLoggingCategory::CategoryFilter previousFilter = nullptr;

// Qt's HTTP server prints whole requests, Authorization headers included, in its debug categories:
// they stay off whatever the logging rules say, so no token ever reaches a log.
void keepCredentialsOutOfLogs(QLoggingCategory* category) {
    if (previousFilter != nullptr) {
        previousFilter(category);
    }
    if (qstrncmp(category->categoryName(), "qt.httpserver", 13) == 0) {
        category->setEnabled(QtDebugMsg, false);
        category->setEnabled(QtInfoMsg, false);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Qt's GLib event dispatcher finds a socket notifier by walking a list, and socket writes toggle
    // notifiers all the time: with thousands of desks that walk dominates. The plain Unix dispatcher
    // keeps them in a hash, and the service needs nothing from GLib.
    qputenv("QT_NO_GLIB", "1");
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("corvane-service"));
    QCoreApplication::setOrganizationName(QStringLiteral("Corvane"));

    previousFilter = QLoggingCategory::installFilter(keepCredentialsOutOfLogs);

    const QString folder = dataFolder();
    const auto parsed = corvane::service::parseCommandLine(
        QCoreApplication::arguments(), QDir(folder).filePath(QStringLiteral("service.sqlite")));
    if (!parsed.config) {
        std::fprintf(parsed.exitCode == 0 ? stdout : stderr, "%s\n", qPrintable(parsed.message));
        return parsed.exitCode;
    }
    raiseDescriptorLimit();

    corvane::service::ServiceConfig config = *parsed.config;
    config.outboxPath = QDir(folder).filePath(QStringLiteral("outbox.txt"));
    Service service(config);
    QString error;
    if (!service.start(&error)) {
        std::fprintf(stderr, "corvane-service: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("corvane-service listening on %s:%u\n", qPrintable(config.listenAddress.toString()),
                service.port());
    if (service.adminPort() != 0) {
        std::printf("corvane-service test interface on 127.0.0.1:%u\n", service.adminPort());
    }
    std::fflush(stdout);

    // SIGINT and SIGTERM: tell every desk the service restarts (1012), let the close frames go out,
    // then leave; live sessions are taken back at the next start.
    if (::pipe(signalPipe) == 0) {
        std::signal(SIGINT, onTerminate);
        std::signal(SIGTERM, onTerminate);
        auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, &app, [notifier, &service, &app] {
            notifier->setEnabled(false);
            service.shutdown();
            QTimer::singleShot(300, &app, &QCoreApplication::quit);
        });
    }
    return app.exec();
}
