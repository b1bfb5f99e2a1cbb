// A file through the files channel between two desks in one process over a loopback WebRTC
// connection, from the offer (reading and hashing included) to the verified file written on the
// host, next to the bare data channel carrying the same bytes in the same 16 KiB messages and to
// raw TCP on the same loopback, each with its processor time per GiB. Also the process's peak
// memory for the file, and the SHA-256 rate of the streaming digest.
#include <sys/resource.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <cstring>

#include "bench_json.h"
#include "files/file_transfer.h"
#include "files/files_link.h"
#include "files/sha256.h"
#include "loopback_peers.h"
#include "rtc/data_channel.h"

using namespace corvane;

namespace {

constexpr qint64 kChunk = 16 * 1024;

double mibPerSecond(qint64 bytes, double seconds) {
    return seconds > 0 ? static_cast<double>(bytes) / (1024.0 * 1024.0) / seconds : 0.0;
}

double peakRssMib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

QByteArray pattern(qint64 size) {
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 state = 2166136261u;
    for (qint64 i = 0; i < size; ++i) {
        state = state * 16777619u + 0x9e3779b9u;
        bytes[i] = static_cast<char>(state >> 24);
    }
    return bytes;
}

// One desk of the session as file transfer sees it: both directions granted, authorised.
std::unique_ptr<files::FileTransfer> benchDesk(bool host) {
    files::FileTransferPort port{
        .sessionId = [] { return QStringLiteral("bench"); },
        .pending = [] { return false; },
        .host = [host] { return host; },
        .hostAuthorized = [] { return true; },
        .sessionUnattended = [] { return false; },
        .capabilities =
            [] {
                return QSet<QString>{"files.send", "files.receive"};
            },
        .peerRawName = [] { return std::optional<QString>("peer"); },
        .peerName = [] { return QStringLiteral("peer"); },
        .noteActivity = [] {},
        .notify = [](const QString&) {},
        .localNotify = [](const QString&) {},
        .changed = [] {},
        .grantAllowsFiles = [] { return false; },
    };
    return std::make_unique<files::FileTransfer>(std::move(port), SteadyClock::instance());
}

struct FileRun {
    double endToEndMibS = 0;  // offer to written file
    double chunksMibS = 0;    // first chunk to written file
    double cpuSeconds = 0;
};

FileRun filesChannelRun(qint64 total) {
    FileRun run;
    QTemporaryDir dir;
    const QString source = dir.filePath("source.bin");
    {
        QFile file(source);
        if (!file.open(QIODevice::WriteOnly) || file.write(pattern(total)) != total) {
            return run;
        }
    }
    const QString downloads = dir.filePath("Downloads");
    QDir().mkpath(downloads);

    bench::LoopbackPeers peers;
    auto sender = benchDesk(false);
    auto receiver = benchDesk(true);
    receiver->downloadsDirectory = [downloads] { return std::optional<QString>(downloads); };
    rtc::DataChannel* channel = peers.controller->createDataChannel("corvane.files.v1");
    sender->attach(new files::ChannelLink(channel, channel), "bench");
    QObject::connect(peers.host.get(), &rtc::PeerConnection::dataChannel, [&](rtc::DataChannel* arrived) {
        receiver->attach(new files::ChannelLink(arrived, arrived), "bench");
    });
    QElapsedTimer clock;
    qint64 firstChunkNs = -1;
    QObject::connect(receiver.get(), &files::FileTransfer::changed, [&] {
        const files::IncomingFile* incoming = receiver->incomingFile();
        if (incoming == nullptr) {
            return;
        }
        if (!incoming->accepted() && incoming->received() == 0) {
            receiver->acceptFile(true);
        } else if (firstChunkNs < 0 && incoming->received() > 0) {
            firstChunkNs = clock.nsecsElapsed();
        }
    });
    if (!peers.connect() ||
        !bench::spinUntil([&] { return receiver->channelOpen() && sender->channelOpen(); }, 10000)) {
        return run;
    }
    const double cpuBefore = bench::processCpuSeconds();
    clock.start();
    auto sending = sender->sendFiles({source});
    const bool saved = bench::spinUntil([&] { return receiver->savedCount() == 1; }, 300000);
    const qint64 doneNs = clock.nsecsElapsed();
    run.cpuSeconds = bench::processCpuSeconds() - cpuBefore;
    peers.close();
    QFile written(downloads + "/source.bin");
    if (!saved || written.size() != total) {
        return run;
    }
    run.endToEndMibS = mibPerSecond(total, static_cast<double>(doneNs) / 1e9);
    run.chunksMibS = mibPerSecond(total, static_cast<double>(doneNs - firstChunkNs) / 1e9);
    return run;
}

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

double bareChannelRate(qint64 total, double* cpuSeconds) {
    bench::LoopbackPeers peers;
    rtc::DataChannel* files = peers.controller->createDataChannel("corvane.files.v1");
    qint64 received = 0;
    QObject::connect(peers.host.get(), &rtc::PeerConnection::dataChannel, [&](rtc::DataChannel* channel) {
        QObject::connect(channel, &rtc::DataChannel::binaryReceived,
                         [&](const QByteArray& bytes) { received += bytes.size(); });
    });
    if (!peers.connect() || !bench::spinUntil([&] { return files->isOpen(); }, 10000)) {
        return 0.0;
    }
    bool failed = false;
    const double cpuBefore = bench::processCpuSeconds();
    QElapsedTimer elapsed;
    elapsed.start();
    auto sending = sendAll(files, total, &failed);
    bench::spinUntil([&] { return received >= total || failed; }, 300000);
    const double seconds = static_cast<double>(elapsed.nsecsElapsed()) / 1e9;
    *cpuSeconds = bench::processCpuSeconds() - cpuBefore;
    peers.close();
    return failed || received < total ? 0.0 : mibPerSecond(total, seconds);
}

double tcpRate(qint64 total, double* cpuSeconds) {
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
        while (sent < total && writer.bytesToWrite() < 1024 * 1024) {
            writer.write(chunk);
            sent += kChunk;
        }
    };
    QObject::connect(&writer, &QTcpSocket::bytesWritten, fill);
    const double cpuBefore = bench::processCpuSeconds();
    QElapsedTimer elapsed;
    elapsed.start();
    fill();
    bench::spinUntil([&] { return received >= total; }, 300000);
    *cpuSeconds = bench::processCpuSeconds() - cpuBefore;
    return received < total ? 0.0 : mibPerSecond(total, static_cast<double>(elapsed.nsecsElapsed()) / 1e9);
}

// GiB/s of the streaming digest over 16 KiB pieces, the best of three passes.
double sha256Rate(const QByteArray& data) {
    double best = 0;
    for (int pass = 0; pass < 3; ++pass) {
        QElapsedTimer elapsed;
        elapsed.start();
        files::Sha256 digest;
        for (qsizetype at = 0; at < data.size(); at += kChunk) {
            digest.add(data.constData() + at, std::min(kChunk, data.size() - at));
        }
        volatile bool used = digest.hex().isEmpty();
        (void)used;
        const double seconds = static_cast<double>(elapsed.nsecsElapsed()) / 1e9;
        best = std::max(best, static_cast<double>(data.size()) / (1024.0 * 1024.0 * 1024.0) / seconds);
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    qint64 mebibytes = 100;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--mib") == 0) {
            mebibytes = std::max(1, std::atoi(argv[i + 1]));
        }
    }
    const qint64 total = mebibytes * 1024 * 1024;
    // The file first, so the peak memory is the file's (both desks hold it whole, by design).
    const FileRun file = filesChannelRun(total);
    const double peak = peakRssMib();
    double bareCpu = 0;
    const double bare = bareChannelRate(total, &bareCpu);
    double tcpCpu = 0;
    const double tcp = tcpRate(total, &tcpCpu);
    const double sha = sha256Rate(pattern(total));
    bench::printFigure("files.transfer_mib_s", file.endToEndMibS, "MiB/s");
    bench::printFigure("files.chunks_mib_s", file.chunksMibS, "MiB/s");
    bench::printFigure("files.bare_datachannel_mib_s", bare, "MiB/s");
    bench::printFigure("files.tcp_loopback_mib_s", tcp, "MiB/s");
    bench::printFigure("files.transfer_vs_bare_ratio", bare > 0 ? file.endToEndMibS / bare : 0.0, "ratio");
    bench::printFigure("files.chunks_vs_bare_ratio", bare > 0 ? file.chunksMibS / bare : 0.0, "ratio");
    bench::printFigure("files.transfer_cpu_s_both_desks", file.cpuSeconds, "s");
    bench::printFigure("files.bare_datachannel_cpu_s_both_ends", bareCpu, "s");
    // Processor time per GiB carried, both ends together, beside the rates above.
    const double gibibytes = static_cast<double>(total) / (1024.0 * 1024.0 * 1024.0);
    bench::printFigure("files.transfer_cpu_s_per_gib", file.cpuSeconds / gibibytes, "s/GiB");
    bench::printFigure("files.bare_datachannel_cpu_s_per_gib", bareCpu / gibibytes, "s/GiB");
    bench::printFigure("files.tcp_loopback_cpu_s_per_gib", tcpCpu / gibibytes, "s/GiB");
    bench::printFigure("files.peak_rss_mib_both_desks", peak, "MiB");
    bench::printFigure("files.sha256_gib_s", sha, "GiB/s");
    return file.endToEndMibS > 0 && bare > 0 ? 0 : 1;
}
