// Remote keys between two desk clients in this process through the local service, over a real peer
// connection while the host's screen is captured and sent: from the controller's sendInput until
// the key event reaches an X client on the host's display, through the control channel, the host's
// gate and queue, and corvane-input's X11 back end. Key presses and releases one after another, as
// a person types. One JSON line per figure; skipped without DISPLAY.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

#include "key_window_process.h"
#include "support/bench_desks.h"

// Last: Xlib's macros (KeyPress, None, Bool) would break the headers above.
#include <X11/X.h>

using namespace corvane;
using corvane::bench::BenchDesk;
using corvane::bench::spinUntil;

namespace {

constexpr int kWarmUp = 50;
constexpr int kKeys = 500;  // each a press and a release
constexpr const char* kFigures[] = {"client_input.key_to_host_ms_p50", "client_input.key_to_host_ms_p99"};

// Runs the event loop until the X client reports an event of this type (KeyPress or KeyRelease);
// when it arrived there, or nothing after five seconds.
class ArrivalWaiter {
public:
    explicit ArrivalWaiter(const bench::KeyWindowProcess& client)
        : client_(client), notifier_(client.fd(), QSocketNotifier::Read) {
        limit_.setSingleShot(true);
        QObject::connect(&limit_, &QTimer::timeout, &loop_, &QEventLoop::quit);
        QObject::connect(&notifier_, &QSocketNotifier::activated, [this] {
            const std::optional<bench::KeyArrival> arrival = client_.read();
            if (!arrival || arrival->type == wanted_) {
                arrived_ = arrival;
                loop_.quit();
            }
        });
    }

    std::optional<std::int64_t> await(int type) {
        wanted_ = type;
        arrived_.reset();
        limit_.start(5000);
        loop_.exec();
        limit_.stop();
        return arrived_ ? std::optional(arrived_->nanoseconds) : std::nullopt;
    }

private:
    const bench::KeyWindowProcess& client_;
    QSocketNotifier notifier_;
    QEventLoop loop_;
    QTimer limit_;
    int wanted_ = 0;
    std::optional<bench::KeyArrival> arrived_;
};

std::int64_t now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int fail(const char* what) {
    for (const char* name : kFigures) {
        std::printf("{\"name\":\"%s\",\"error\":\"%s\"}\n", name, what);
    }
    return 1;
}

double percentile(std::vector<double> samples, double fraction) {
    std::sort(samples.begin(), samples.end());
    return samples[static_cast<std::size_t>(fraction * static_cast<double>(samples.size() - 1))];
}

Json keyEvent(const char* kind) {
    Json event = Json::object();
    event["kind"] = kind;
    event["code"] = "KeyA";
    event["key"] = "a";
    return event;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        for (const char* name : kFigures) {
            std::printf("{\"name\":\"%s\",\"skipped\":\"no DISPLAY\"}\n", name);
        }
        return 0;
    }
    bench::KeyWindowProcess client;
    if (!client.start()) {
        return fail("the X client did not start");
    }
    QCoreApplication app(argc, argv);
    qputenv("CORVANE_INPUT_HELPER", CORVANE_INPUT_BINARY);
    qunsetenv("CORVANE_INPUT_BACKEND");
    service::ServiceConfig config;
    config.port = 0;
    service::Service service(config);
    const QString endpoint = bench::startLocalService(service);
    if (endpoint.isEmpty()) {
        return 1;
    }
    BenchDesk host(endpoint, QStringLiteral("Host"));
    BenchDesk controller(endpoint, QStringLiteral("Controller"));
    DeskClient& h = *host.client;
    DeskClient& c = *controller.client;
    if (!spinUntil([&] { return h.online() && c.online() && !h.initializing(); }, 10000)) {
        return fail("the desks did not get online");
    }
    if (!h.inputSupported()) {
        std::fprintf(stderr, "input helper: %s\n", qPrintable(h.inputStatus()));
        return fail("the host has no input helper");
    }
    h.setControlEligible(true);

    c.request(h.publicId());
    if (!spinUntil([&] { return h.pending(); }, 5000)) {
        return fail("no request arrived");
    }
    ConsentChoice choice;
    choice.control = true;
    h.consent(true, std::nullopt, choice);
    if (!spinUntil(
            [&] {
                return h.peerConnected() && c.peerConnected() && c.canControl() &&
                       c.peerFeatures().has("media.renegotiate");
            },
            15000)) {
        return fail("the session did not connect with control");
    }

    const Json down = keyEvent("key_down");
    const Json up = keyEvent("key_up");
    ArrivalWaiter waiter(client);
    std::vector<double> milliseconds;
    for (int key = 0; key < kWarmUp + kKeys; ++key) {
        for (const auto& [event, type] : {std::pair(&down, KeyPress), std::pair(&up, KeyRelease)}) {
            const std::int64_t sent = now();
            c.sendInput(*event);
            const std::optional<std::int64_t> arrived = waiter.await(type);
            if (!arrived) {
                return fail("a key did not reach the host's X client");
            }
            if (key >= kWarmUp) {
                milliseconds.push_back(static_cast<double>(*arrived - sent) / 1e6);
            }
        }
    }
    std::printf("{\"name\":\"%s\",\"value\":%.3f,\"unit\":\"ms\"}\n", kFigures[0],
                percentile(milliseconds, 0.5));
    std::printf("{\"name\":\"%s\",\"value\":%.3f,\"unit\":\"ms\"}\n", kFigures[1],
                percentile(milliseconds, 0.99));

    // The session's end stops the host's helper, which lets go of anything it still holds.
    c.end(c.ownStopCode());
    spinUntil([&] { return !h.session() && !c.session(); }, 5000);
    return 0;
}
