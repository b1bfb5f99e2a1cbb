// The service's memory and a desk's heartbeat latency while one attacker on the machine floods it
// without credentials: idle sockets, slow headers, big bodies, binary frames and pings. Each flood
// gets a fresh service; a watching desk heartbeats every 100 ms from the main thread while the
// flood runs on a thread of its own.
//   bench_service_floods [seconds per flood] [flood name]   (default 5 s, every flood)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <memory>

#include "bench_client.h"
#include "loop_threads.h"
#include "report.h"
#include "service_process.h"

using namespace corvane::service::bench;

namespace {

constexpr int kHeartbeatEveryMs = 100;
constexpr qint64 kPending = 4 << 20;  // what a flooding socket keeps queued at most

QByteArray maskedFrame(int opcode, const QByteArray& payload) {
    QByteArray frame;
    frame.append(char(0x80 | opcode));
    frame.append(char(0x80 | payload.size()));  // payloads here are under 126 bytes
    const quint32 mask = QRandomGenerator::global()->generate();
    const char key[4] = {char(mask >> 24), char(mask >> 16), char(mask >> 8), char(mask)};
    frame.append(key, 4);
    for (qsizetype i = 0; i < payload.size(); ++i) {
        frame.append(char(payload[i] ^ key[i % 4]));
    }
    return frame;
}

// Sockets of one flood; they live on the flood thread and keep writing while the connection
// takes it, until total bytes went out or the service cut them.
class Flood {
public:
    // count sockets from spread loopback addresses; head first, then chunk after chunk.
    Flood(quint16 port, int count, QByteArray head, QByteArray chunk, qint64 total, int trickleMs = 0)
        : head_(std::move(head)), chunk_(std::move(chunk)), total_(total) {
        for (int i = 0; i < count; ++i) {
            auto socket = std::make_unique<QTcpSocket>();
            socket->bind(QHostAddress(QStringLiteral("127.0.0.%1").arg(2 + i / 200)));
            QTcpSocket* raw = socket.get();
            sent_.push_back(0);
            const std::size_t index = sockets_.size();
            QObject::connect(raw, &QTcpSocket::connected, [this, raw, index] {
                raw->write(head_);
                if (trickleMs_ == 0) {
                    pump(index);
                }
            });
            QObject::connect(raw, &QTcpSocket::bytesWritten, [this, index] {
                if (trickleMs_ == 0) {
                    pump(index);
                }
            });
            QObject::connect(raw, &QTcpSocket::readyRead, [raw] { raw->readAll(); });
            raw->connectToHost(QStringLiteral("127.0.0.1"), port);
            sockets_.push_back(std::move(socket));
        }
        trickleMs_ = trickleMs;
        if (trickleMs > 0) {
            trickle_.setInterval(trickleMs);
            QObject::connect(&trickle_, &QTimer::timeout, [this] {
                for (auto& socket : sockets_) {
                    if (socket->state() == QAbstractSocket::ConnectedState) {
                        socket->write(chunk_);
                    }
                }
            });
            trickle_.start();
        }
    }

    int open() const {
        return static_cast<int>(std::count_if(sockets_.begin(), sockets_.end(), [](const auto& socket) {
            return socket->state() == QAbstractSocket::ConnectedState;
        }));
    }

private:
    void pump(std::size_t index) {
        QTcpSocket& socket = *sockets_[index];
        while (socket.state() == QAbstractSocket::ConnectedState && sent_[index] < total_ &&
               socket.bytesToWrite() < kPending) {
            socket.write(chunk_);
            sent_[index] += chunk_.size();
        }
    }

    QByteArray head_;
    QByteArray chunk_;
    qint64 total_;
    int trickleMs_ = 0;
    std::vector<std::unique_ptr<QTcpSocket>> sockets_;
    std::vector<qint64> sent_;
    QTimer trickle_;
};

QByteArray upgrade(const std::string& token) {
    return "GET /v1/signaling HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
           "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n" +
           maskedFrame(0x1, QByteArray::fromStdString(
                                corvane::json::Json{{"type", "authenticate"}, {"token", token}}.dump()));
}

struct Kind {
    const char* name;
    std::function<std::unique_ptr<Flood>(quint16 port, const std::string& token)> start;
};

void measure(const Kind& kind, int seconds) {
    ServiceProcess service;
    if (!service.running()) {
        std::fprintf(stderr, "bench_service_floods: the service did not start\n");
        return;
    }
    RestPool rest(service.port(), 1);
    const std::vector<DeskIdentity> desks = registerDesks(rest, 2, 2);
    QElapsedTimer clock;
    clock.start();
    qint64 sentAtUs = 0;
    bool waiting = false;
    std::vector<qint64> latenciesUs;
    SignalingDesk watcher(desks[0], [&](SignalingDesk&, const corvane::json::Json& message) {
        if (message.value("type", "") == "heartbeat" && waiting) {
            latenciesUs.push_back(clock.nsecsElapsed() / 1000 - sentAtUs);
            waiting = false;
        }
    });
    watcher.connectTo(service.port());
    spinUntil([&] { return watcher.authenticated; }, 10'000);

    LoopThreads thread(1);
    std::unique_ptr<Flood> flood;
    thread.runOnEach([&](int) { flood = kind.start(service.port(), desks[1].token); });
    QTimer beat;
    int unanswered = 0;
    QObject::connect(&beat, &QTimer::timeout, [&] {
        if (waiting) {
            ++unanswered;  // still waiting: counted once per missed beat, measured when it comes
            return;
        }
        sentAtUs = clock.nsecsElapsed() / 1000;
        waiting = true;
        watcher.send({{"type", "heartbeat"}});
    });
    beat.start(kHeartbeatEveryMs);
    spinUntil([] { return false; }, seconds * 1000);
    beat.stop();
    int stillOpen = 0;
    thread.runOnEach([&](int) {
        stillOpen = flood->open();
        flood.reset();
    });
    std::sort(latenciesUs.begin(), latenciesUs.end());
    const auto percentile = [&](double p) {
        return latenciesUs.empty()
                   ? -1.0
                   : static_cast<double>(
                         latenciesUs[static_cast<std::size_t>(p * (latenciesUs.size() - 1))]) /
                         1000.0;
    };
    const std::string prefix = std::string("service.flood.") + kind.name;
    report(prefix + ".peak_rss_mib", service.peakMiB(), "MiB");
    report(prefix + ".heartbeat_p50_ms", percentile(0.5), "ms");
    report(prefix + ".heartbeat_p99_ms", percentile(0.99), "ms");
    report(prefix + ".heartbeat_max_ms", percentile(1.0), "ms");
    report(prefix + ".heartbeats_missed", unanswered, "beats");
    report(prefix + ".flood_sockets_open_at_end", stillOpen, "sockets");
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_NO_GLIB", "1");  // see the service's main
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    raiseDescriptorLimit();
    const Kind kinds[] = {
        {"idle_sockets",
         [](quint16 port, const std::string&) { return std::make_unique<Flood>(port, 5000, "", "", 0); }},
        {"slow_headers",
         [](quint16 port, const std::string&) {
             return std::make_unique<Flood>(port, 2000, "GET /v1/auth/config HTTP/1.1\r\n", "X-Slow: a\r\n",
                                            0, 500);
         }},
        {"big_bodies",
         [](quint16 port, const std::string&) {
             return std::make_unique<Flood>(
                 port, 4,
                 "POST /v1/devices/register HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                 "Content-Type: application/json\r\nContent-Length: 268435456\r\n\r\n",
                 QByteArray(1 << 20, ' '), 256LL << 20);
         }},
        {"binary_frames",
         [](quint16 port, const std::string& token) {
             return std::make_unique<Flood>(port, 1, upgrade(token),
                                            maskedFrame(0x2, QByteArray(64, 'b')).repeated(4096),
                                            3'000'000LL * 70);
         }},
        {"pings",
         [](quint16 port, const std::string& token) {
             return std::make_unique<Flood>(port, 1, upgrade(token),
                                            maskedFrame(0x9, QByteArray(125, 'p')).repeated(2048), 1LL << 30);
         }},
    };
    for (const Kind& kind : kinds) {
        if (argc <= 2 || std::string(argv[2]) == kind.name) {
            measure(kind, seconds);
        }
    }
    return 0;
}
