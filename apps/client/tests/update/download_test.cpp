// The package download against a loopback HTTPS server: the digest on the way, the size cap, the
// ends a transfer can come to, and that nothing is left of a failed one.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTemporaryDir>

#include "corvane/testing/print_qstring.h"
#include "corvane/testing/run_task.h"
#include "hex_sha.h"
#include "loopback_https.h"
#include "unattended/app_fixture.h"
#include "update/http_update_downloader.h"
#include "update/update_error.h"

using namespace corvane;
using namespace corvane::update;
using corvane::testing::LoopbackHttps;
using corvane::testing::Route;
using corvane::testing::runTask;

namespace {

constexpr qint64 kCap = 4096;

QByteArray body(qint64 size) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>(i * 7 + 3);
    }
    return bytes;
}

// The TLS layer needs the application object before the server makes its certificate.
struct CoreApplicationFirst {
    CoreApplicationFirst() { corvane::testing::ensureCoreApplication(); }
};

class Download : public ::testing::Test {
protected:
    HttpUpdateDownloader downloader(DownloadLimits limits = {kCap}) {
        return HttpUpdateDownloader("Corvane/1.0.3", {server.certificate()}, limits);
    }
    QString part() const { return folder.filePath("corvane.tar.gz.part1"); }

    struct Result {
        QString digest;
        std::optional<UpdateFailure> failure;
        QString message;
        QList<std::pair<qint64, std::optional<qint64>>> reports;
    };
    Result fetch(HttpUpdateDownloader& from, const QString& path, const std::function<void()>& onChunk = {}) {
        Result result;
        try {
            result.digest = runTask(from.download(QUrl(server.url(path)), part(),
                                                  [&](qint64 received, std::optional<qint64> total) {
                                                      result.reports.append({received, total});
                                                      if (onChunk && received > 0) {
                                                          onChunk();
                                                      }
                                                  }));
        } catch (const UpdateError& error) {
            result.failure = error.failure;
            result.message = error.message;
        }
        return result;
    }

    CoreApplicationFirst app;
    LoopbackHttps server;
    QTemporaryDir folder;
};

TEST_F(Download, BodyIsHashedOnTheWayWithProgressFromZero) {
    const QByteArray bytes = body(3000);
    for (const bool announce : {true, false}) {
        server.route("/p", Route{200, bytes, announce});
        auto from = downloader();
        const auto result = fetch(from, "/p");
        ASSERT_FALSE(result.failure) << result.message.toStdString();
        EXPECT_EQ(result.digest, corvane::testing::hexSha(bytes));
        QFile written(part());
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_EQ(written.readAll(), bytes);
        ASSERT_GE(result.reports.size(), 2);
        const std::optional<qint64> total = announce ? std::optional<qint64>(3000) : std::nullopt;
        EXPECT_EQ(result.reports.first(), std::make_pair(qint64(0), total)) << announce;
        EXPECT_EQ(result.reports.last(), std::make_pair(qint64(3000), total)) << announce;
    }
    EXPECT_TRUE(server.requests().last().contains("User-Agent: Corvane/1.0.3"));
}

TEST_F(Download, EveryFailedTransferSaysWhyAndLeavesNoFile) {
    const QString prefix = "The download failed: ";
    struct Case {
        const char* what;
        Route route;
        std::optional<UpdateFailure> failure;
        QString reason;
    } cases[] = {
        {"exactly the cap", Route{200, body(kCap)}, std::nullopt, ""},
        {"no length, exactly the cap", Route{200, body(kCap), false}, std::nullopt, ""},
        {"announced over the cap", Route{200, body(kCap + 1)}, UpdateFailure::download,
         "the file is larger than an update can be."},
        {"no length, over the cap", Route{200, body(kCap + 1), false}, UpdateFailure::download,
         "the file is larger than an update can be."},
        {"closed after half", Route{200, body(2000), true, {}, 1000}, UpdateFailure::download,
         "the connection ended early."},
        {"not found", Route{404, "gone"}, UpdateFailure::download, "the server answered 404."},
        {"a redirect page is not the package", Route{204, ""}, UpdateFailure::download,
         "the server answered 204."},
    };
    for (const auto& c : cases) {
        server.route("/p", c.route);
        auto from = downloader();
        const auto result = fetch(from, "/p");
        EXPECT_EQ(result.failure, c.failure) << c.what;
        if (c.failure) {
            EXPECT_EQ(result.message, prefix + c.reason) << c.what;
            EXPECT_FALSE(QFileInfo::exists(part())) << c.what;
        } else {
            EXPECT_EQ(result.digest, corvane::testing::hexSha(c.route.body)) << c.what;
        }
    }
}

TEST_F(Download, ASilentServerTimesOut) {
    server.route("/p", Route{200, body(2000), true, {}, {}, 500});
    auto from = downloader({kCap, std::chrono::milliseconds(30000), std::chrono::milliseconds(60000),
                            std::chrono::milliseconds(200)});
    const auto result = fetch(from, "/p");
    EXPECT_EQ(result.message, "The download failed: the connection stopped answering.");
    EXPECT_FALSE(QFileInfo::exists(part()));
}

TEST_F(Download, AServerThatNeverSetsUpTheConnectionTimesOut) {
    QTcpServer silent;  // takes the connection, never answers the handshake
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    auto from = downloader({kCap, std::chrono::milliseconds(200), std::chrono::milliseconds(60000),
                            std::chrono::milliseconds(60000)});
    try {
        runTask(from.download(QUrl(QStringLiteral("https://127.0.0.1:%1/p").arg(silent.serverPort())), part(),
                              [](auto, auto) {}));
        ADD_FAILURE();
    } catch (const UpdateError& error) {
        EXPECT_EQ(error.message, "The download failed: the connection stopped answering.");
    }
    EXPECT_FALSE(QFileInfo::exists(part()));
}

TEST_F(Download, ConnectionFailuresNameTheirCause) {
    server.route("/p", Route{200, body(10)});
    HttpUpdateDownloader untrusting("Corvane/1.0.3", {}, {kCap});
    EXPECT_EQ(fetch(untrusting, "/p").message,
              "The download failed: the secure connection could not be set up.");
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    auto from = downloader();
    try {
        runTask(from.download(QUrl(QStringLiteral("https://127.0.0.1:%1/p").arg(port)), part(),
                              [](auto, auto) {}));
        ADD_FAILURE();
    } catch (const UpdateError& error) {
        EXPECT_EQ(error.message, "The download failed: the download server could not be reached.");
    }
    EXPECT_FALSE(QFileInfo::exists(part()));
}

TEST_F(Download, CancelEndsTheTransfer) {
    server.route("/p", Route{200, body(3000), true, {}, {}, 1000});
    auto from = downloader();
    const auto result = fetch(from, "/p", [&] { from.cancel(); });
    EXPECT_EQ(result.failure, UpdateFailure::cancelled);
    EXPECT_EQ(result.message, "Cancelled.");
    EXPECT_FALSE(QFileInfo::exists(part()));
}

TEST_F(Download, APlantedLinkIsReplacedNotFollowed) {
    const QString target = folder.filePath("elsewhere");
    {
        QFile other(target);
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("keep me");
    }
    ASSERT_TRUE(QFile::link(target, part()));
    server.route("/p", Route{200, body(100)});
    auto from = downloader();
    const auto result = fetch(from, "/p");
    ASSERT_FALSE(result.failure) << result.message.toStdString();
    QFile other(target);
    ASSERT_TRUE(other.open(QIODevice::ReadOnly));
    EXPECT_EQ(other.readAll(), "keep me");
    EXPECT_FALSE(QFileInfo(part()).isSymLink());
    EXPECT_EQ(QFileInfo(part()).permissions() & (QFileDevice::ReadOther | QFileDevice::WriteOther),
              QFileDevice::Permissions());
}

TEST(DownloadLimits, DefaultsAreTheUpdateLimits) {
    const DownloadLimits limits;
    EXPECT_EQ(limits.maxBytes, 536870912);
    EXPECT_EQ(limits.connect.count(), 30000);
    EXPECT_EQ(limits.head.count(), 60000);
    EXPECT_EQ(limits.chunk.count(), 60000);
}

}  // namespace
