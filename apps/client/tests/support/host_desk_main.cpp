// A desk in a process of its own that answers every request to it by sharing its screen (view
// only): the second host of end-to-end tests, since a process captures one screen at a time.
// Usage: host_desk <service endpoint> <desk name>. It prints "desk <ID>" once online, "live" when a
// session's peer connection is up and "ended <reason>" when it ends; it quits when its standard
// input closes.
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>

#include "desk/desk_client.h"
#include "platform/memory_preferences.h"
#include "platform/memory_secure_store.h"

using namespace corvane;

namespace {

void say(const QString& line) {
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: host_desk <service endpoint> <desk name>\n");
        return 2;
    }
    platform::MemoryPreferences preferences;
    platform::MemorySecureStore secrets;
    preferences.setValue("endpoint", QString::fromLocal8Bit(argv[1]));
    preferences.setValue("name", QString::fromLocal8Bit(argv[2]));
    DeskClientSetup setup;
    setup.servicesEnabled = true;
    setup.preferences = &preferences;
    setup.secrets = &secrets;
    DeskClient desk(setup);

    bool told = false;
    bool answering = false;
    bool live = false;
    QObject::connect(&desk, &DeskClient::changed, &app, [&] {
        if (!told && desk.online() && !desk.publicId().isEmpty()) {
            told = true;
            say(QStringLiteral("desk ") + desk.publicId());
        }
        if (desk.pending() && desk.host() && !answering) {
            answering = true;
            ConsentChoice viewOnly;
            viewOnly.chat = false;
            viewOnly.filesToHost = false;
            viewOnly.filesFromHost = false;
            [](DeskClient& d, ConsentChoice choice) -> QCoro::Task<> {
                try {
                    co_await d.consent(true, std::nullopt, choice);
                } catch (const std::exception& error) {
                    say(QStringLiteral("consent failed ") + QString::fromUtf8(error.what()));
                }
            }(desk, viewOnly);
        }
        if (!live && desk.active() && desk.peerConnected()) {
            live = true;
            say(QStringLiteral("live"));
        }
        if (answering && !desk.session()) {
            answering = false;
            live = false;
            say(QStringLiteral("ended ") + desk.endReason());
        }
    });
    QSocketNotifier input(fileno(stdin), QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[256];
        if (std::fread(buffer, 1, sizeof buffer, stdin) == 0) {
            QCoreApplication::quit();
        }
    });
    desk.initialize();
    return app.exec();
}
