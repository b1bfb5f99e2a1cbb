// Renders the wake-on-LAN card of Settings (off, ready, a problem with the last help) and the wake
// action under a sleeping desk (ready, waking, failed, online) to PNG files in both palettes. Run
// by scripts/screenshots.sh.
//   ui_wake_screenshots <output folder>
#include <QApplication>
#include <QCoroTimer>
#include <QDir>
#include <QVBoxLayout>
#include <cstdio>

#include "core/errors.h"
#include "corvane/testing/run_task.h"
#include "platform/memory_preferences.h"
#include "theme/app_theme.h"
#include "theme/palette.h"
#include "ui/elements/card.h"
#include "ui/wake/wake_desk_action.h"
#include "ui/wake/wake_on_lan_settings.h"

using namespace corvane;
using namespace corvane::ui;
using Json = nlohmann::ordered_json;
using corvane::testing::runTask;

namespace {

const wol::WolTarget kTarget{{QStringLiteral("02:00:00:00:00:0b")},
                             *wol::Ipv4Net::parse(QStringLiteral("192.168.1.0/24"))};

class QuietSocket : public wol::PacketSocket {
public:
    bool open(std::optional<quint32>) override { return true; }
    qint64 send(const QByteArray& packet, quint32, quint16) override { return packet.size(); }
};

// A WakeOnLan on a made-up service: desk "fails" cannot be reached, "wakes" comes online, any
// other keeps sending.
struct Scene {
    Scene() {
        wol::WakeOnLanPort port;
        port.api = [](QByteArray, QString path, std::optional<Json> body, bool) -> QCoro::Task<Json> {
            if (path == QLatin1String("/v1/wake")) {
                const std::string id = body ? body->value("deviceId", std::string()) : std::string();
                if (id == "fails") {
                    throw NetworkError(NetworkError::Kind::Unreachable, QStringLiteral("down"));
                }
                co_return Json{{"wake", {{"wakeId", id}, {"helper", {{"name", "Office PC"}}}}}};
            }
            if (path.startsWith(QLatin1String("/v1/wake/"))) {
                co_return Json{
                    {"wake", {{"state", "sending"}, {"online", path.endsWith(QLatin1String("wakes"))}}}};
            }
            co_return Json::object();
        };
        port.notify = [] {};
        port.preferences = [this]() -> platform::Preferences& { return preferences; };
        port.now = [] { return std::chrono::milliseconds(1709597229000); };
        port.discover = [] { return std::optional(kTarget); };
        port.packetSocket = [] { return std::make_unique<QuietSocket>(); };
        // A wake still on its way stays so while the pictures are taken.
        port.sleep = [](std::chrono::milliseconds) -> QCoro::Task<> {
            co_await QCoro::sleepFor(std::chrono::hours(1));
        };
        wol = std::make_unique<wol::WakeOnLan>(std::move(port));
        access.state = [this]() -> const wol::WakeOnLan& { return *wol; };
        access.setEnabled = [](bool) -> QCoro::Task<> { co_return; };
        access.wakeDesk = [](AccountDevice, std::function<QCoro::Task<>()>) -> QCoro::Task<> { co_return; };
    }
    platform::MemoryPreferences preferences;
    std::unique_ptr<wol::WakeOnLan> wol;
    WakeAccess access;
};

bool shoot(QWidget* element, int width, const QDir& folder, const QString& name) {
    QWidget window;
    window.setAutoFillBackground(true);
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(16, 16, 16, 16);
    element->setParent(&window);
    column->addWidget(element);
    column->addStretch(1);
    window.resize(width, element->sizeHint().height() + 32);
    window.show();
    QCoreApplication::processEvents();
    if (QWidget* focused = QApplication::focusWidget()) {
        focused->clearFocus();  // the pictures show the elements at rest
    }
    const QString path = folder.filePath(name + QStringLiteral(".png"));
    const bool saved = window.grab().save(path);
    std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(path));
    return saved;
}

AccountDevice asleep(const QString& id, const QString& name) {
    AccountDevice device;
    device.deviceId = id;
    device.name = name;
    device.wol = true;
    device.status = QStringLiteral("offline");
    return device;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(folder.path());
    const auto none = [](std::function<QCoro::Task<>()>) {};

    Scene off;
    Scene ready;
    runTask(ready.wol->setEnabled(true));
    runTask(ready.wol->onAuthenticated({QStringLiteral("wol.send")}, "d1", "http://127.0.0.1:1", true));
    Scene problem;
    runTask(problem.wol->setEnabled(true));
    runTask(problem.wol->onAuthenticated({QStringLiteral("wol.send")}, "d1", "http://127.0.0.1:1", false));
    runTask(problem.wol->handleWake(
        Json{{"wakeId", "w1"}, {"macs", {"02:00:00:00:00:0c"}}, {"network", "192.168.1.0/24"}}));

    Scene wakes;
    const AccountDevice idle = asleep("idle", "Laptop");
    const AccountDevice waking = asleep("waking", "Laptop");
    const AccountDevice fails = asleep("fails", "Laptop");
    AccountDevice woke = asleep("wakes", "Laptop");
    auto keepWaking = wakes.wol->wake(waking);
    runTask(wakes.wol->wake(fails));
    runTask(wakes.wol->wake(woke));
    woke.status = QStringLiteral("online");
    const WakeFacts facts{.accountsOn = true, .signedIn = true, .online = true};

    bool ok = true;
    for (const bool dark : {true, false}) {
        const Palette& colours = dark ? darkPalette() : lightPalette();
        setPalette(colours);
        app.setPalette(appColors(colours));
        app.setStyleSheet(appStyleSheet(colours));
        const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        const std::pair<const char*, Scene*> cards[] = {
            {"off", &off}, {"ready", &ready}, {"problem", &problem}};
        for (const auto& [name, scene] : cards) {
            ok &= shoot(new WakeOnLanSettings(scene->access, none), 760, folder,
                        QStringLiteral("wol-settings-%1-%2").arg(QLatin1String(name), theme));
        }
        const std::pair<const char*, AccountDevice> actions[] = {
            {"ready", idle}, {"waking", waking}, {"failed", fails}, {"online", woke}};
        for (const auto& [name, device] : actions) {
            auto* card = new Card(QStringLiteral("saved-desk"));
            auto* action = new WakeDeskAction(
                wakes.access, none, device, []() -> QCoro::Task<> { co_return; }, card);
            action->render(facts, device);
            card->body()->addWidget(action);
            ok &=
                shoot(card, 560, folder, QStringLiteral("wake-action-%1-%2").arg(QLatin1String(name), theme));
        }
    }
    return ok ? 0 : 1;
}
