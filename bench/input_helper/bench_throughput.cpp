// Input events per second through corvane-input's protocol: requests written as fast as the pipe
// takes them, replies read on another thread, with the scripted fake back end (no desktop).
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "helper_pipe.h"

namespace {

constexpr int kEvents = 200000;
constexpr int kEventsPerHeartbeat = 2000;

std::string event_line(int seq) {
    std::string event;
    switch (seq % 4) {
        case 0:
            event = R"({"kind":"pointer_move","x":0.)" + std::to_string(seq % 1000) + R"(,"y":0.5})";
            break;
        case 1:
            event = R"({"kind":"key_down","code":"KeyA","key":"a"})";
            break;
        case 2:
            event = R"({"kind":"key_up","code":"KeyA","key":"a"})";
            break;
        default:
            event = R"({"kind":"wheel","deltaX":0,"deltaY":120})";
    }
    return R"({"requestId":")" + std::to_string(seq) +
           R"(","type":"input","sessionId":"bench","permissionEpoch":1,"seq":)" + std::to_string(seq) +
           R"(,"event":)" + event + "}\n";
}

}  // namespace

int main() {
    corvane::bench::HelperPipe helper({"CORVANE_INPUT_BACKEND=fake"});
    helper.write_all(
        R"({"requestId":"g","type":"grant","sessionId":"bench","permissionEpoch":1,"allowControl":true})"
        "\n");
    if (helper.read_line().find("\"ok\":true") == std::string::npos) {
        std::fprintf(stderr, "grant failed\n");
        return 1;
    }
    std::string requests;
    int lines = 0;
    for (int seq = 1; seq <= kEvents; ++seq) {
        requests += event_line(seq);
        ++lines;
        if (seq % kEventsPerHeartbeat == 0) {
            requests += R"({"requestId":"h","type":"heartbeat","sessionId":"bench","permissionEpoch":1})"
                        "\n";
            ++lines;
        }
    }

    int succeeded = 0;
    const auto start = std::chrono::steady_clock::now();
    std::thread reader([&] {
        for (int i = 0; i < lines; ++i) {
            const std::string reply = helper.read_line();
            if (reply.empty()) {
                return;
            }
            succeeded += reply.starts_with(R"({"ok":true)") ? 1 : 0;
        }
    });
    helper.write_all(requests);
    reader.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    helper.write_all(R"({"requestId":"shutdown","type":"stop"})"
                     "\n");
    if (succeeded != lines) {
        std::fprintf(stderr, "only %d of %d requests succeeded\n", succeeded, lines);
        return 1;
    }
    std::printf("{\"name\":\"input_helper.events_per_second\",\"value\":%.0f,\"unit\":\"1/s\"}\n",
                kEvents / seconds);
    return 0;
}
