// The corvane-service program under floods an attacker on the same machine can send without any
// credentials: its peak memory stays bounded, a desk online meanwhile has its heartbeats answered
// within the live heartbeat period, and what was stored is still there afterwards. Also: the files
// it keeps and what it logs give away no code and no token.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "support/desk_socket.h"
#include "support/qt_app.h"
#include "support/raw_websocket.h"
#include "support/rest_client.h"

using namespace corvane::service::testing;

namespace {

constexpr int kHeartbeatWindowMs = 1666;  // a desk in a live session heartbeats this often
constexpr double kPeakBoundMiB = 96;      // the service's peak resident memory during any flood

// The program under test; CORVANE_SERVICE_PROGRAM names another build to hold to the same bounds.
QString program() {
    return qEnvironmentVariable("CORVANE_SERVICE_PROGRAM", QStringLiteral(CORVANE_SERVICE_PROGRAM));
}

class Flood : public ::testing::Test {
protected:
    void SetUp() override {
        qtApp();
        ASSERT_TRUE(data.isValid());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
        process.setProcessEnvironment(environment);
    }
    void TearDown() override {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }

    // Starts the program on a database in the data folder; descriptors caps its descriptor table.
    void start(const QStringList& extra = {}, rlim_t descriptors = 0) {
        if (descriptors != 0) {
            process.setChildProcessModifier([descriptors] {
                const rlimit limit{descriptors, descriptors};
                setrlimit(RLIMIT_NOFILE, &limit);
            });
        }
        process.start(program(), QStringList{QStringLiteral("--port"), QStringLiteral("0")} + extra);
        ASSERT_TRUE(process.waitForStarted(5000));
        const QRegularExpression listening(QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+)"));
        ASSERT_TRUE(spinUntil([&] {
            output += QString::fromUtf8(process.readAllStandardOutput());
            return listening.match(output).hasMatch();
        }));
        port = static_cast<quint16>(listening.match(output).captured(1).toUInt());
        rest = std::make_unique<RestClient>(port);
        watcherToken = registerDesk("Watcher");
        watcher = std::make_unique<DeskSocket>(port);
        watcher->authenticate(watcherToken);
        ASSERT_EQ(watcher->expect("authenticated")["type"], "authenticated");
    }

    std::string registerDesk(const std::string& name) {
        const Reply reply = rest->call(
            "POST", "/v1/devices/register",
            Json{{"name", name}, {"platform", "linux"}, {"capabilities", {"screen.view", "chat"}}});
        EXPECT_EQ(reply.status, 200) << name;
        return reply.body.value("token", "");
    }

    // The watcher's heartbeat is echoed within the live heartbeat period.
    bool watcherAnswered() {
        watcher->send({{"type", "heartbeat"}});
        const auto frame = watcher->next(kHeartbeatWindowMs);
        return frame && (*frame)["type"] == "heartbeat";
    }

    double peakMiB() const {
        QFile status(QStringLiteral("/proc/%1/status").arg(process.processId()));
        if (!status.open(QIODevice::ReadOnly)) {
            return 0;
        }
        const QRegularExpression peak(QStringLiteral("VmHWM:\\s+(\\d+) kB"));
        return peak.match(QString::fromLatin1(status.readAll())).captured(1).toDouble() / 1024.0;
    }

    // Nothing stored was lost: the watcher's desk still signs in, from a fresh socket.
    void storedDesksRemain() {
        watcher.reset();
        DeskSocket again(port);
        again.authenticate(watcherToken);
        EXPECT_EQ(again.expect("authenticated")["type"], "authenticated");
    }

    QTemporaryDir data;
    QProcess process;
    QString output;
    quint16 port = 0;
    std::unique_ptr<RestClient> rest;
    std::string watcherToken;
    std::unique_ptr<DeskSocket> watcher;
};

// Writes bytes on socket as fast as it takes them, up to total, while the watcher heartbeats;
// answers what the service replied.
QByteArray pour(QTcpSocket& socket, const QByteArray& head, const QByteArray& chunk, qint64 total) {
    socket.write(head);
    qint64 sent = 0;
    QByteArray answer;
    spinUntil(
        [&] {
            answer += socket.readAll();
            while (socket.state() == QAbstractSocket::ConnectedState && sent < total &&
                   socket.bytesToWrite() < 4 * chunk.size()) {
                socket.write(chunk);
                sent += chunk.size();
            }
            return socket.state() != QAbstractSocket::ConnectedState || sent >= total;
        },
        30'000);
    spinUntil([&] {
        answer += socket.readAll();
        return answer.contains("\r\n\r\n") || socket.state() != QAbstractSocket::ConnectedState;
    });
    return answer + socket.readAll();
}

}  // namespace

TEST_F(Flood, BigBodiesAreRefusedOnTheirDeclaredLengthBeforeTheyAreRead) {
    start();
    const QByteArray head =
        "POST /v1/devices/register HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
        "Content-Length: 268435456\r\n\r\n";
    for (int round = 0; round < 4; ++round) {
        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"), port);
        ASSERT_TRUE(spinUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
        const QByteArray answer = pour(socket, head, QByteArray(1 << 20, ' '), 128LL << 20);
        EXPECT_TRUE(answer.startsWith("HTTP/1.1 413")) << answer.left(200).toStdString();
        EXPECT_TRUE(answer.contains("PAYLOAD_TOO_LARGE"));
        EXPECT_TRUE(watcherAnswered()) << "round " << round;
    }
    EXPECT_LT(peakMiB(), kPeakBoundMiB);
    storedDesksRemain();
}

TEST_F(Flood, LongRequestLinesAndHeadersAreRefusedAsTheyArrive) {
    start();
    const struct {
        const char* what;
        QByteArray head;
        QByteArray chunk;
        qint64 total;
        const char* status;
    } cases[] = {
        {"a 64 MiB request line", "GET /", QByteArray(1 << 20, 'a'), 64LL << 20, "HTTP/1.1 414"},
        {"a 64 MiB header", "GET /v1/auth/config HTTP/1.1\r\nX-Big: ", QByteArray(1 << 20, 'a'), 64LL << 20,
         "HTTP/1.1 431"},
        {"20,000 header lines", "GET /v1/auth/config HTTP/1.1\r\n",
         QByteArray("X-Line: a\r\n").repeated(20'000), 220'000, "HTTP/1.1 431"},
    };
    for (const auto& c : cases) {
        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"), port);
        ASSERT_TRUE(spinUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
        const QByteArray answer = pour(socket, c.head, c.chunk, c.total);
        EXPECT_TRUE(answer.startsWith(c.status)) << c.what << ": " << answer.left(100).toStdString();
        EXPECT_TRUE(watcherAnswered()) << c.what;
    }
    EXPECT_LT(peakMiB(), kPeakBoundMiB);
    storedDesksRemain();
}

TEST_F(Flood, BinaryAndPingFloodsAreCutOffAtTheFrameAllowance) {
    start();
    const std::string token = registerDesk("Flooder");
    const struct {
        const char* what;
        int opcode;
        QByteArray payload;
    } kinds[] = {{"binary", 0x2, QByteArray(64, 'b')}, {"ping", 0x9, QByteArray(125, 'p')}};
    for (const auto& kind : kinds) {
        RawWebSocket socket(port);
        ASSERT_TRUE(socket.open());
        socket.sendText(Json{{"type", "authenticate"}, {"token", token}}.dump());
        const int sent = socket.flood(kind.opcode, kind.payload, 1'000'000);
        EXPECT_LT(sent, 1'000'000) << kind.what << ": the service never closed the socket";
        if (const auto closed = socket.waitCloseFrame(1000)) {  // unless lost to the reset
            EXPECT_EQ(closed->code, 1008) << kind.what;
        }
        EXPECT_TRUE(watcherAnswered()) << kind.what;
    }
    EXPECT_LT(peakMiB(), kPeakBoundMiB);
    storedDesksRemain();
}

TEST_F(Flood, AnIdleSocketFloodNeverTakesTheLastDescriptors) {
    start({}, 512);
    std::vector<std::unique_ptr<QTcpSocket>> flood;
    for (int i = 0; i < 700; ++i) {
        auto socket = std::make_unique<QTcpSocket>();
        socket->bind(QHostAddress(QStringLiteral("127.0.0.%1").arg(2 + i % 4)));
        socket->connectToHost(QStringLiteral("127.0.0.1"), port);
        flood.push_back(std::move(socket));
    }
    spinUntil([] { return false; }, 500);  // the flood settles in: no state to wait for
    EXPECT_TRUE(watcherAnswered());
    // New desks still get in, on new connections, and what they store is stored.
    rest = std::make_unique<RestClient>(port);
    const std::string newcomer = registerDesk("Newcomer");
    EXPECT_FALSE(newcomer.empty());
    EXPECT_TRUE(watcherAnswered());
    flood.clear();
    storedDesksRemain();
}

TEST(ServiceFiles, CodesAndTokensStayOutOfLogsAndOtherUsersReach) {
    qtApp();
    QTemporaryDir data;
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("*.debug=true"));
    process.setProcessEnvironment(environment);
    process.start(program(), {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--test-admin")});
    QString output;
    const QRegularExpression listening(QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+)"));
    const QRegularExpression adminLine(QStringLiteral("test interface on 127\\.0\\.0\\.1:(\\d+)"));
    ASSERT_TRUE(spinUntil([&] {
        output += QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
        return listening.match(output).hasMatch() && adminLine.match(output).hasMatch();
    }));
    RestClient rest(static_cast<quint16>(listening.match(output).captured(1).toUInt()));
    RestClient admin(static_cast<quint16>(adminLine.match(output).captured(1).toUInt()));

    const Reply desk =
        rest.call("POST", "/v1/devices/register",
                  Json{{"name", "Office PC"}, {"platform", "linux"}, {"capabilities", {"chat"}}});
    const std::string token = desk.body.value("token", "");
    ASSERT_FALSE(token.empty());
    EXPECT_EQ(rest.call("GET", "/v1/address-book", std::nullopt, bearer(token)).status, 200);
    ASSERT_EQ(rest.call("POST", "/v1/auth/email/start", Json{{"email", "ann@example.com"}}).status, 200);
    const Reply outbox = admin.call("GET", "/admin/outbox?email=ann%40example.com");
    ASSERT_EQ(outbox.body["entries"].size(), 1u);
    const std::string code = outbox.body["entries"][0].value("code", "");
    ASSERT_FALSE(code.empty());

    process.terminate();
    ASSERT_TRUE(process.waitForFinished(5000));
    output += QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    EXPECT_FALSE(output.contains(QString::fromStdString(code))) << "a code was logged";
    EXPECT_FALSE(output.contains(QString::fromStdString(token))) << "a token was logged";
    EXPECT_FALSE(output.contains(QStringLiteral("authorization"), Qt::CaseInsensitive));

    const QDir folder(data.filePath(QStringLiteral("Corvane/corvane-service")));
    const auto modeOf = [](const QString& path) {
        struct stat info {};
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & 0777) : 0777u;
    };
    EXPECT_EQ(modeOf(folder.path()), 0700u);
    for (const char* name : {"service.sqlite", "service.sqlite-wal", "service.sqlite-shm", "outbox.txt"}) {
        const QString path = folder.filePath(QString::fromLatin1(name));
        if (QFile::exists(path)) {
            EXPECT_EQ(modeOf(path), 0600u) << name;
        } else {
            EXPECT_STRNE(name, "service.sqlite") << "the database is missing";
        }
    }
    QFile outboxFile(folder.filePath(QStringLiteral("outbox.txt")));
    ASSERT_TRUE(outboxFile.open(QIODevice::ReadOnly));
    EXPECT_TRUE(outboxFile.readAll().contains(QByteArray::fromStdString(code)));
    for (const char* name : {"service.sqlite", "service.sqlite-wal"}) {
        QFile stored(folder.filePath(QString::fromLatin1(name)));
        if (stored.open(QIODevice::ReadOnly)) {
            EXPECT_FALSE(stored.readAll().contains(QByteArray::fromStdString(code)))
                << name << " holds the code in clear";
        }
    }
}
