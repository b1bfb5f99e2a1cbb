// Round trip of one "input" request from the application's helper client to corvane-input and
// back, with the helper's scripted fake back end (no desktop): requests one after another, as the
// host sends queued input, each timed from the call to its result.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include <QCoroTask>

#include "input/native_input.h"

namespace {

constexpr int kWarmUp = 200;
constexpr int kRequests = 5000;

corvane::json::Json event(int seq) {
    corvane::json::Json value = corvane::json::Json::object();
    value["kind"] = "pointer_move";
    value["x"] = (seq % 100) / 100.0;
    value["y"] = 0.5;
    return value;
}

corvane::json::Json members(int seq) {
    corvane::json::Json fields = corvane::json::Json::object();
    fields["sessionId"] = "bench";
    fields["permissionEpoch"] = 1;
    fields["seq"] = seq;
    fields["event"] = event(seq);
    return fields;
}

double percentile(std::vector<double> samples, double fraction) {
    std::sort(samples.begin(), samples.end());
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(samples.size() - 1));
    return samples[index];
}

QCoro::Task<int> run(corvane::NativeInput& native) {
    co_await native.probe();
    if (!native.available()) {
        std::fprintf(stderr, "helper unavailable: %s\n", native.reason().toLocal8Bit().constData());
        co_return 1;
    }
    corvane::json::Json grant = corvane::json::Json::object();
    grant["sessionId"] = "bench";
    grant["permissionEpoch"] = 1;
    grant["allowControl"] = true;
    const QString grantType = QStringLiteral("grant");
    co_await native.call(grantType, grant);

    const QString inputType = QStringLiteral("input");
    std::vector<double> microseconds;
    microseconds.reserve(kRequests);
    QElapsedTimer timer;
    for (int seq = 1; seq <= kWarmUp + kRequests; ++seq) {
        const corvane::json::Json fields = members(seq);
        timer.start();
        co_await native.call(inputType, fields);
        if (seq > kWarmUp) {
            microseconds.push_back(static_cast<double>(timer.nsecsElapsed()) / 1000.0);
        }
    }
    co_await native.close();
    std::printf("{\"name\":\"client_input.helper_round_trip_p50\",\"value\":%.1f,\"unit\":\"us\"}\n",
                percentile(microseconds, 0.50));
    std::printf("{\"name\":\"client_input.helper_round_trip_p99\",\"value\":%.1f,\"unit\":\"us\"}\n",
                percentile(microseconds, 0.99));
    co_return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    qputenv("CORVANE_INPUT_HELPER", CORVANE_INPUT_BINARY);
    qputenv("CORVANE_INPUT_BACKEND", "fake");
    corvane::NativeInput native;
    int status = 1;
    const auto body = [&]() -> QCoro::Task<> {
        try {
            status = co_await run(native);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "failed: %s\n", e.what());
        }
        QCoreApplication::quit();
    };
    const auto running = body();
    app.exec();
    return status;
}
