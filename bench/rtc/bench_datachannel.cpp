// Data-channel throughput over a loopback WebRTC connection in 16 KiB messages (ordered, reliable,
// flow-controlled between a 1 MiB and a 256 KiB buffered amount), next to raw TCP carrying the same
// bytes in the same chunks on the same loopback, both ends in this process on one event loop.
// Also the round trip of a small control message on a second channel while the bulk transfer runs.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <cstring>

#include "bench_json.h"
#include "loopback_peers.h"
#include "rtc/data_channel.h"

using namespace corvane;

namespace {

constexpr qint64 kChunk = 16 * 1024;

QCoro::Task<void> sendAll(rtc::DataChannel* channel, qint64 total, bool* failed) {
    const QByteArray chunk(kChunk, 'x');
    qint64 sent = 0;
    while (sent < total) {
        while (sent < total && channel->belowHighMark()) {
            if (!channel->sendBinary(chunk)) {
                *failed = true;
                co_return;
            }
            sent += kChunk;
        }
        if (sent < total) {
            auto draining = channel->drained();
            co_await std::move(draining);
        }
    }
}

// MiB/s of the data channel, and the control round trips measured meanwhile.
double dataChannelRate(qint64 total, std::vector<double>& roundTripsMs) {
    bench::LoopbackPeers peers;
    rtc::DataChannel* files = peers.controller->createDataChannel("corvane.files.v1");
    rtc::DataChannel* control = peers.controller->createDataChannel("corvane.control.v1");
    qint64 received = 0;
    QObject::connect(peers.host.get(), &rtc::PeerConnection::dataChannel, [&](rtc::DataChannel* channel) {
        if (channel->label() == "corvane.files.v1") {
            QObject::connect(channel, &rtc::DataChannel::binaryReceived,
                             [&](const QByteArray& bytes) { received += bytes.size(); });
        } else {
            // The host echoes every control message.
            QObject::connect(channel, &rtc::DataChannel::textReceived,
                             [channel](const QString& text) { channel->sendText(text); });
        }
    });
    if (!peers.connect() || !bench::spinUntil([&] { return files->isOpen() && control->isOpen(); }, 10000)) {
        return 0.0;
    }
    files->setBufferMarks(1024 * 1024, 256 * 1024);
    QElapsedTimer pingClock;
    QObject::connect(control, &rtc::DataChannel::textReceived, [&](const QString&) {
        roundTripsMs.push_back(static_cast<double>(pingClock.nsecsElapsed()) / 1e6);
    });
    QTimer pinging;
    QObject::connect(&pinging, &QTimer::timeout, [&] {
        pingClock.start();
        control->sendText(R"({"v":1,"type":"heartbeat","seq":1})");
    });
    bool failed = false;
    QElapsedTimer elapsed;
    elapsed.start();
    pinging.start(100);
    auto sending = sendAll(files, total, &failed);
    bench::spinUntil([&] { return received >= total || failed; }, 300000);
    const double seconds = static_cast<double>(elapsed.nsecsElapsed()) / 1e9;
    pinging.stop();
    peers.close();
    return failed || received < total ? 0.0 : static_cast<double>(total) / (1024.0 * 1024.0) / seconds;
}

// MiB/s of a TCP connection on the same loopback address, written in the same chunks.
double tcpRate(qint64 total) {
    QTcpServer server;
    if (!server.listen(QHostAddress("127.0.0.2"), 0) && !server.listen(QHostAddress::LocalHost, 0)) {
        return 0.0;
    }
    QTcpSocket writer;
    writer.connectToHost(server.serverAddress(), server.serverPort());
    if (!bench::spinUntil([&] { return server.hasPendingConnections(); }, 5000)) {
        return 0.0;
    }
    QTcpSocket* reader = server.nextPendingConnection();
    qint64 received = 0;
    QObject::connect(reader, &QTcpSocket::readyRead, [&] { received += reader->readAll().size(); });
    const QByteArray chunk(kChunk, 'x');
    qint64 sent = 0;
    auto fill = [&] {
        // Keep about as much in flight as the data channel's high mark.
        while (sent < total && writer.bytesToWrite() < 1024 * 1024) {
            writer.write(chunk);
            sent += kChunk;
        }
    };
    QObject::connect(&writer, &QTcpSocket::bytesWritten, fill);
    QElapsedTimer elapsed;
    elapsed.start();
    fill();
    bench::spinUntil([&] { return received >= total; }, 300000);
    const double seconds = static_cast<double>(elapsed.nsecsElapsed()) / 1e9;
    return received < total ? 0.0 : static_cast<double>(total) / (1024.0 * 1024.0) / seconds;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    qint64 mebibytes = 128;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--mib") == 0) {
            mebibytes = std::max(1, std::atoi(argv[i + 1]));
        }
    }
    const qint64 total = mebibytes * 1024 * 1024;
    std::vector<double> roundTrips;
    const double channel = dataChannelRate(total, roundTrips);
    const double tcp = tcpRate(total);
    bench::printFigure("rtc.datachannel_mib_s", channel, "MiB/s");
    bench::printFigure("rtc.tcp_loopback_mib_s", tcp, "MiB/s");
    bench::printFigure("rtc.datachannel_control_rtt_ms_p50_during_bulk", bench::quantile(roundTrips, 0.5),
                       "ms");
    bench::printFigure("rtc.datachannel_control_rtt_ms_p90_during_bulk", bench::quantile(roundTrips, 0.9),
                       "ms");
    return channel > 0.0 && tcp > 0.0 ? 0 : 1;
}
