// Two desks through the local service with a real peer connection: files go both ways in the
// directions the host granted, arrive byte for byte, are saved under unique names, and a damaged,
// cancelled or interrupted transfer leaves nothing behind.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include "files/file_transfer.h"
#include "files/sha256.h"
#include "support/desk_fixture.h"

using namespace corvane;
using corvane::testing::DeskStorage;
using corvane::testing::runTask;
using corvane::testing::waitUntil;

namespace {

constexpr int kTransferPatience = 30000;
// Large enough to take many rounds of back-pressure, small enough for a busy machine; the 100 MiB
// case is measured by bench_files_transfer.
constexpr qint64 kLarge = 24 * 1024 * 1024;

QByteArray pattern(qint64 size, int seed) {
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 state = 2166136261u ^ static_cast<quint32>(seed);
    for (qint64 i = 0; i < size; ++i) {
        state = state * 16777619u + 0x9e3779b9u;
        bytes[i] = static_cast<char>(state >> 24);
    }
    return bytes;
}

QString hashOfFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? files::sha256Hex(file.readAll())
                                          : QString("<missing %1>").arg(path);
}

QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
}

class FilesEndToEndTest : public corvane::testing::DeskFixture {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) {
            GTEST_SKIP() << "needs the harness's X server";
        }
        ASSERT_TRUE(downloads_.isValid() && chosen_.isValid() && sources_.isValid());
    }

    void connect(ConsentChoice choice = ConsentChoice()) {
        startService(service::ServiceConfig());
        host_ = onlineDesk(hostStorage_, "Office PC");
        controller_ = onlineDesk(controllerStorage_, "Laptop");
        const QString downloads = downloads_.path();
        host_->files().downloadsDirectory = [downloads] { return std::optional<QString>(downloads); };
        host_->files().freeBytes = [](const QString&) { return std::optional<qint64>(qint64(1) << 40); };
        const QString chosen = chosen_.path();
        controller_->files().chooseSaveLocation =
            [chosen](QString name) -> QCoro::Task<std::optional<QString>> { co_return chosen + "/" + name; };
        runTask(controller_->request(host_->publicId()));
        ASSERT_TRUE(waitUntil([&] { return host_->pending() && controller_->pending(); }));
        runTask(host_->consent(true, std::nullopt, choice));
        ASSERT_TRUE(waitUntil([&] { return host_->active() && controller_->active(); }));
        ASSERT_TRUE(
            waitUntil([&] { return host_->files().channelOpen() && controller_->files().channelOpen(); },
                      kTransferPatience))
            << controller_->display().toStdString() << " / " << controller_->error().toStdString();
    }

    // The receiving desk takes every offer and asks for the next file after each kept one.
    void acceptEverything(DeskClient& receiver, DeskClient& sender) {
        QObject::connect(&receiver, &DeskClient::changed, &helpers_, [&receiver] {
            const files::IncomingFile* incoming = receiver.files().incomingFile();
            if (incoming != nullptr && !incoming->accepted()) {
                QTimer::singleShot(0, &receiver, [&receiver] { receiver.files().acceptFile(true); });
            }
        });
        QObject::connect(&sender, &DeskClient::changed, &helpers_, [&sender] {
            if (sender.files().sendPaused()) {
                QTimer::singleShot(0, &sender, [&sender] { sender.files().sendNext(); });
            }
        });
    }

    QString source(const QString& name, const QByteArray& bytes) {
        const QString path = sources_.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    DeskStorage hostStorage_;
    DeskStorage controllerStorage_;
    std::unique_ptr<DeskClient> host_;
    std::unique_ptr<DeskClient> controller_;
    QTemporaryDir downloads_;
    QTemporaryDir chosen_;
    QTemporaryDir sources_;
    QObject helpers_;
};

}  // namespace

TEST_F(FilesEndToEndTest, FilesOfEverySizeGoBothWaysByteForByte) {
    connect();
    acceptEverything(*host_, *controller_);
    acceptEverything(*controller_, *host_);
    const std::vector<std::pair<QString, qint64>> sizes = {
        {"empty.bin", 0}, {"one.bin", 1}, {"chunk-and-one.bin", 16385}, {"large.bin", kLarge}};

    // Controller to host: into the host's Downloads, one after another.
    QStringList toHost;
    QStringList hashes;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const QByteArray bytes = pattern(sizes[i].second, static_cast<int>(i));
        toHost << source("up-" + sizes[i].first, bytes);
        hashes << files::sha256Hex(bytes);
    }
    runTask(controller_->files().sendFiles(toHost));
    ASSERT_TRUE(waitUntil([&] { return host_->files().savedCount() == 4; }, 90000))
        << host_->files().status().toStdString() << " / " << controller_->files().status().toStdString();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(hashOfFile(downloads_.filePath("up-" + sizes[i].first)), hashes[i]) << i;
    }
    ASSERT_TRUE(
        waitUntil([&] { return controller_->files().status() == "Delivered to Office PC's Downloads"; }));
    EXPECT_EQ(host_->files().status(), "Saved up-large.bin to Downloads; SHA-256 verified");

    // The same name again gets a number instead of replacing the first.
    runTask(controller_->files().sendFiles({toHost[1]}));
    ASSERT_TRUE(waitUntil([&] { return host_->files().savedCount() == 5; }, kTransferPatience));
    EXPECT_EQ(hashOfFile(downloads_.filePath("up-one (1).bin")), hashes[1]);

    // Host to controller: each kept, then saved where the controller's person chose.
    QStringList toController;
    hashes.clear();
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const QByteArray bytes = pattern(sizes[i].second, 100 + static_cast<int>(i));
        toController << source("down-" + sizes[i].first, bytes);
        hashes << files::sha256Hex(bytes);
    }
    runTask(host_->files().sendFiles(toController));
    ASSERT_TRUE(waitUntil(
        [&] { return filesIn(chosen_.path()).size() == 4 && !controller_->files().keptFile(); }, 90000))
        << controller_->files().status().toStdString() << " / " << host_->files().status().toStdString();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(hashOfFile(chosen_.filePath("down-" + sizes[i].first)), hashes[i]) << i;
    }
    EXPECT_EQ(controller_->files().status(), "Saved down-large.bin; SHA-256 verified");
}

TEST_F(FilesEndToEndTest, ADamagedFileIsReportedAndNotSaved) {
    connect();
    acceptEverything(*host_, *controller_);
    controller_->files().chunkFilter = [](qint64 offset, QByteArray& chunk) {
        if (offset == 16384) {
            chunk[0] = static_cast<char>(chunk[0] ^ 0x40);
        }
    };
    runTask(controller_->files().sendFiles({source("report.pdf", pattern(40000, 7))}));
    ASSERT_TRUE(waitUntil(
        [&] {
            return controller_->files().status() ==
                   "Office PC received a damaged copy and discarded it. Send it again.";
        },
        kTransferPatience))
        << controller_->files().status().toStdString();
    EXPECT_EQ(host_->files().status(), "report.pdf arrived damaged and was discarded. Ask for it again.");
    EXPECT_TRUE(filesIn(downloads_.path()).isEmpty());
    EXPECT_EQ(host_->files().savedCount(), 0);
}

TEST_F(FilesEndToEndTest, FilesGoOnlyInTheDirectionsGranted) {
    ConsentChoice choice;
    choice.filesToHost = false;
    connect(choice);
    acceptEverything(*controller_, *host_);
    EXPECT_FALSE(controller_->files().fileDirection(true));
    try {
        runTask(controller_->files().sendFiles({source("a.txt", "a")}));
        ADD_FAILURE() << "the controller sent without the grant";
    } catch (const StateError& error) {
        EXPECT_STREQ(error.what(), "File transfer is no longer allowed. Nothing was sent.");
    }
    // The other way is granted.
    runTask(host_->files().sendFiles({source("b.txt", "b")}));
    ASSERT_TRUE(
        waitUntil([&] { return filesIn(chosen_.path()) == QStringList{"b.txt"}; }, kTransferPatience));
    EXPECT_TRUE(filesIn(downloads_.path()).isEmpty());
}

TEST_F(FilesEndToEndTest, EitherSideCancelsAndNothingIsLeft) {
    connect();
    acceptEverything(*host_, *controller_);
    const QString path = source("big.bin", pattern(kLarge, 3));
    const auto receiving = [&] {
        const files::IncomingFile* incoming = host_->files().incomingFile();
        return incoming != nullptr && incoming->received() > 0;
    };
    // The sender stops.
    runTask(controller_->files().sendFiles({path}));
    ASSERT_TRUE(waitUntil(receiving, kTransferPatience));
    controller_->files().cancelFile();
    EXPECT_EQ(controller_->files().status(), "Transfer cancelled");
    ASSERT_TRUE(
        waitUntil([&] { return host_->files().status() == "Transfer cancelled"; }, kTransferPatience));
    EXPECT_EQ(host_->files().incomingFile(), nullptr);
    // The receiver stops.
    runTask(controller_->files().sendFiles({path}));
    ASSERT_TRUE(waitUntil(receiving, kTransferPatience));
    host_->files().cancelFile();
    ASSERT_TRUE(
        waitUntil([&] { return controller_->files().status() == "Transfer cancelled"; }, kTransferPatience));
    EXPECT_FALSE(controller_->files().sendingTransferId());
    EXPECT_TRUE(filesIn(downloads_.path()).isEmpty());
    // A file after both still goes through.
    runTask(controller_->files().sendFiles({source("after.txt", "after")}));
    ASSERT_TRUE(
        waitUntil([&] { return filesIn(downloads_.path()) == QStringList{"after.txt"}; }, kTransferPatience));
}

TEST_F(FilesEndToEndTest, TheChannelClosingMidTransferLeavesNoPartialFile) {
    connect();
    acceptEverything(*host_, *controller_);
    runTask(controller_->files().sendFiles({source("big.bin", pattern(kLarge, 5))}));
    ASSERT_TRUE(waitUntil(
        [&] {
            const files::IncomingFile* incoming = host_->files().incomingFile();
            return incoming != nullptr && incoming->received() > 0;
        },
        kTransferPatience));
    runTask(controller_->end(controller_->ownStopCode()));
    ASSERT_TRUE(waitUntil([&] { return !host_->session() && !controller_->session(); }, 10000));
    EXPECT_EQ(host_->files().incomingFile(), nullptr);
    EXPECT_FALSE(controller_->files().sendingTransferId());
    EXPECT_TRUE(filesIn(downloads_.path()).isEmpty());
}
