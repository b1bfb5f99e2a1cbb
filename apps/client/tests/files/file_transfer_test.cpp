// Two file transfers joined in memory, each as one desk of a session: the queue, its pause and
// busy retries, refusals by the receiver, accepting without asking, the cases where the two
// desks meet (crossing offers, a kept file whose reply cannot be sent), what a bad chunk or an
// unusable message from the partner does, and what a new session forgets.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThreadPool>
#include <algorithm>

#include "corvane/testing/print_qstring.h"
#include "corvane/testing/run_task.h"
#include "corvane/testing/wait_until.h"
#include "files/file_transfer.h"
#include "support/file_desk.h"

using namespace corvane;
using namespace corvane::files;
using corvane::files::testing::Desk;
using corvane::files::testing::MemoryLink;
using corvane::testing::runTask;
using corvane::testing::waitUntil;

namespace {

class FileTransferTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "file_transfer_test";
        static char* argv[] = {name, nullptr};
        if (QCoreApplication::instance() == nullptr) {
            new QCoreApplication(argc, argv);
        }
    }

    void SetUp() override {
        host_.peer = controller_.name;
        controller_.peer = host_.name;
        MemoryLink::join(host_.link, controller_.link);
        for (Desk* desk : {&host_, &controller_}) {
            desk->files->sessionStarted();
            desk->files->attach(&desk->link, "s1");
            desk->files->busyJitter = [] { return 0.001; };  // retries after milliseconds
        }
        const QString downloads = downloads_.path();
        host_.files->downloadsDirectory = [downloads] { return std::optional<QString>(downloads); };
    }

    QString source(const QString& name, const QByteArray& bytes = "content") {
        const QString path = sources_.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    QStringList sources(int count) {
        QStringList paths;
        for (int i = 1; i <= count; ++i) {
            paths << source(QString("f%1.txt").arg(i), QByteArray::number(i));
        }
        return paths;
    }

    // The controller's person keeps cancelling the save dialog.
    void controllerNeverSaves() {
        controller_.files->chooseSaveLocation = [](QString) -> QCoro::Task<std::optional<QString>> {
            co_return std::nullopt;
        };
    }

    void controllerSavesTo(const QString& folder) {
        controller_.files->chooseSaveLocation =
            [folder](QString name) -> QCoro::Task<std::optional<QString>> { co_return folder + "/" + name; };
    }

    bool incomingTo(Desk& desk, const QString& name) {
        return waitUntil(
            [&] { return desk.files->incomingFile() && desk.files->incomingFile()->name() == name; });
    }

    QTemporaryDir downloads_;
    QTemporaryDir sources_;
    QTemporaryDir chosen_;
    Desk host_{true, "Office PC"};
    Desk controller_{false, "Laptop"};
};

}  // namespace

TEST_F(FileTransferTest, AKeptFileStaysWhenItsReplyCannotBeSent) {
    controllerNeverSaves();
    controller_.link.refuseText = [](const QString& text) { return text.contains("\"file.result\""); };
    runTask(host_.files->sendFiles({source("notes.txt")}));
    ASSERT_TRUE(incomingTo(controller_, "notes.txt"));
    controller_.files->acceptFile(true);
    ASSERT_TRUE(waitUntil(
        [&] { return controller_.files->keptFile().has_value() && !controller_.files->savingFile(); }));
    EXPECT_EQ(controller_.files->keptFile()->name, "notes.txt");
    EXPECT_EQ(controller_.files->keptFile()->bytes, "content");
    EXPECT_EQ(controller_.files->status(),
              "notes.txt is verified but not saved yet. It is kept until the session ends.");
    // Saving it later still works.
    controllerSavesTo(chosen_.path());
    runTask(controller_.files->saveReceivedFile());
    EXPECT_EQ(controller_.files->status(), "Saved notes.txt; SHA-256 verified");
    EXPECT_FALSE(controller_.files->keptFile());
}

TEST_F(FileTransferTest, ABadChunkEndsTheTransferOnBothSides) {
    struct Case {
        const char* what;
        std::function<void(qint64, QByteArray&)> spoil;
    };
    const Case cases[] = {
        {"a chunk over 16384 bytes", [](qint64, QByteArray& chunk) { chunk.append(QByteArray(10, 'x')); }},
        {"past the announced size",
         [](qint64 offset, QByteArray& chunk) {
             if (offset >= kMaxChunk) {
                 chunk.append('x');
             }
         }},
    };
    for (const Case& c : cases) {
        host_.files->chunkFilter = c.spoil;
        runTask(host_.files->sendFiles({source("big.bin", QByteArray(kMaxChunk + 100, 'b'))}));
        ASSERT_TRUE(incomingTo(controller_, "big.bin")) << c.what;
        controller_.files->acceptFile(true);
        ASSERT_TRUE(waitUntil([&] { return !controller_.files->incomingFile(); })) << c.what;
        EXPECT_EQ(controller_.files->status(), "Unexpected file data") << c.what;
        EXPECT_TRUE(waitUntil([&] { return !host_.files->sendingTransferId(); }))
            << c.what << ": " << host_.files->status().toStdString();
        EXPECT_EQ(host_.files->status(), "Laptop received a damaged copy and discarded it. Send it again.")
            << c.what;
    }
}

namespace {
QStringList warnings;
}  // namespace

TEST_F(FileTransferTest, AnUnusableMessageShowsTheSentenceAndLogsTheDetail) {
    struct Case {
        const char* frame;
        const char* logged;  // part of what the log gets; empty: nothing
    };
    const Case cases[] = {
        {"{\"v\": 1, \"type\": <b>", "parse error"},
        {"[1, 2]", ""},
    };
    const QtMessageHandler before = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { warnings << text; });
    for (const Case& c : cases) {
        warnings.clear();
        ASSERT_TRUE(controller_.link.sendText(c.frame));
        ASSERT_TRUE(waitUntil([&] { return !host_.files->status().isEmpty(); })) << c.frame;
        EXPECT_EQ(host_.files->status(), "A file message from your partner could not be used.") << c.frame;
        EXPECT_EQ(warnings.filter(c.logged).size(), QString(c.logged).isEmpty() ? 0 : 1)
            << c.frame << ": " << warnings.join(" / ").toStdString();
        host_.files->sessionStarted();  // the status starts empty again
    }
    qInstallMessageHandler(before);
}

TEST_F(FileTransferTest, ANewSessionForgetsTheLastSavedFile) {
    runTask(controller_.files->sendFiles({source("notes.txt")}));
    ASSERT_TRUE(incomingTo(host_, "notes.txt"));
    host_.files->acceptFile(true);
    ASSERT_TRUE(waitUntil([&] { return host_.files->lastSaved().has_value(); }))
        << host_.files->status().toStdString();
    EXPECT_EQ(host_.files->lastSaved()->name, "notes.txt");
    host_.files->sessionEnded();
    EXPECT_TRUE(host_.files->lastSaved().has_value());  // still there to open after the end
    host_.files->sessionStarted();
    EXPECT_FALSE(host_.files->lastSaved().has_value());
}

TEST_F(FileTransferTest, CrossingOffersDoNotRefuseEachOther) {
    controllerSavesTo(chosen_.path());
    bool busyWait = false;
    for (Desk* desk : {&host_, &controller_}) {
        QObject::connect(desk->files.get(), &FileTransfer::changed, desk->files.get(), [&busyWait, desk] {
            busyWait = busyWait || desk->files->queueWaitsForBusy();
            if (desk->files->incomingFile() && !desk->files->incomingFile()->accepted()) {
                QTimer::singleShot(0, desk->files.get(), [desk] { desk->files->acceptFile(true); });
            }
        });
        desk->link.hold();
    }
    runTask(host_.files->sendFiles({source("from-host.txt")}));
    runTask(controller_.files->sendFiles({source("from-controller.txt")}));
    ASSERT_TRUE(host_.files->sendingTransferId() && controller_.files->sendingTransferId());
    host_.link.release();
    controller_.link.release();
    ASSERT_TRUE(waitUntil([&] {
        return QFile::exists(downloads_.filePath("from-controller.txt")) &&
               QFile::exists(chosen_.filePath("from-host.txt"));
    })) << host_.files->status().toStdString()
        << " / " << controller_.files->status().toStdString();
    EXPECT_FALSE(busyWait);
}

TEST_F(FileTransferTest, TheQueueTakesTwentyAndPausesAfterAKeptFile) {
    controllerSavesTo(chosen_.path());
    runTask(host_.files->sendFiles(sources(25)));
    EXPECT_EQ(host_.files->queueLength(), 20);
    EXPECT_EQ(host_.notices,
              QStringList{"Up to 20 files can wait to be sent. Send the rest when these are done. "
                          "4 files were not sent."});
    ASSERT_TRUE(incomingTo(controller_, "f1.txt"));
    controller_.files->acceptFile(true);
    // The controller keeps each file for its person: the host waits for "Send next".
    ASSERT_TRUE(waitUntil([&] { return host_.files->sendPaused(); }));
    EXPECT_EQ(host_.files->status(), "File delivered and verified");
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(chosen_.filePath("f1.txt")); }));
    EXPECT_FALSE(controller_.files->incomingFile());
    host_.files->sendNext();
    ASSERT_TRUE(incomingTo(controller_, "f2.txt"));
    EXPECT_EQ(host_.files->queueLength(), 19);
    // Stopping the rest leaves the running transfer alone.
    host_.files->stopSendQueue();
    EXPECT_EQ(host_.files->status(), "19 files were not sent.");
    EXPECT_TRUE(host_.files->sendingTransferId());
}

TEST_F(FileTransferTest, AKeptFileTurnsOffersAwayUntilItIsSavedOrDiscarded) {
    controllerNeverSaves();
    runTask(host_.files->sendFiles({source("a.txt")}));
    ASSERT_TRUE(incomingTo(controller_, "a.txt"));
    controller_.files->acceptFile(true);
    ASSERT_TRUE(waitUntil([&] { return controller_.files->keptFile() && !controller_.files->savingFile(); }));
    ASSERT_TRUE(waitUntil([&] { return !host_.files->sendingTransferId(); }));

    runTask(host_.files->sendFiles({source("b.txt")}));
    ASSERT_TRUE(waitUntil([&] { return host_.files->queueWaitsForBusy(); }));
    EXPECT_EQ(host_.files->status(),
              "Laptop is busy with another transfer. b.txt is offered again when it is free.");
    const QString blocked =
        "Office PC wanted to send b.txt. Save or discard a.txt first, then ask for b.txt again.";
    EXPECT_EQ(controller_.files->status(), blocked);
    EXPECT_TRUE(controller_.notices.contains(blocked));

    // Discarding tells the sender once, and the retry then gets through.
    controller_.files->discardReceivedFile();
    EXPECT_EQ(controller_.files->status(), "a.txt was discarded.");
    ASSERT_TRUE(incomingTo(controller_, "b.txt"));
    EXPECT_EQ(controller_.link.sentTexts.filter("\"file.error\"").size(), 1);
}

TEST_F(FileTransferTest, ABusyPeerIsGivenUpOnAfterThreeMinutes) {
    controllerNeverSaves();
    runTask(host_.files->sendFiles({source("a.txt")}));
    ASSERT_TRUE(incomingTo(controller_, "a.txt"));
    controller_.files->acceptFile(true);
    ASSERT_TRUE(
        waitUntil([&] { return controller_.files->keptFile() && !host_.files->sendingTransferId(); }));
    runTask(host_.files->sendFiles({source("b.txt"), source("c.txt")}));
    ASSERT_TRUE(waitUntil([&] { return host_.files->queueWaitsForBusy(); }));
    host_.clock.advance(std::chrono::seconds(180));
    ASSERT_TRUE(
        waitUntil([&] { return host_.files->queueLength() == 0 && !host_.files->queueWaitsForBusy(); }));
    EXPECT_EQ(host_.files->status(), "Laptop stayed busy. 2 files were not sent.");
    EXPECT_EQ(host_.files->log().back().text, "Laptop stayed busy. 2 files were not sent.");
}

TEST_F(FileTransferTest, TheReceiverRefusesWhatItsGrantDoesNotAllow) {
    controller_.capabilities.remove("files.receive");
    runTask(host_.files->sendFiles(sources(3)));
    ASSERT_TRUE(
        waitUntil([&] { return host_.files->queueLength() == 0 && !host_.files->sendingTransferId(); }));
    EXPECT_EQ(host_.files->status(), "File transfers to Laptop aren't allowed. 2 files were not sent.");
    EXPECT_FALSE(controller_.files->incomingFile());
}

TEST_F(FileTransferTest, AcceptAllTakesTwentyFilesThenAsksAgain) {
    runTask(controller_.files->sendFiles(sources(21)));
    ASSERT_TRUE(incomingTo(host_, "f1.txt"));
    host_.files->acceptFile(true, true);
    ASSERT_TRUE(incomingTo(host_, "f21.txt"));
    EXPECT_EQ(host_.files->status(),
              "Incoming file: f21.txt (2 B) Files are accepted without asking for at most 20 "
              "files a session. Accept or decline it.");
    // The file accept-all was chosen on went where every accepted file goes; the rest into Corvane.
    EXPECT_TRUE(QFile::exists(downloads_.filePath("f1.txt")));
    EXPECT_EQ(QDir(downloads_.filePath("Corvane")).entryList(QDir::Files).size(), 19);
    EXPECT_EQ(host_.files->savedCount(), 20);
    EXPECT_EQ(host_.files->lastSaved()->folderLabel, "Downloads/Corvane");
}

TEST_F(FileTransferTest, AProgramIsAlwaysAskedAbout) {
    runTask(controller_.files->sendFiles({source("f1.txt"), source("setup.EXE")}));
    ASSERT_TRUE(incomingTo(host_, "f1.txt"));
    host_.files->acceptFile(true, true);
    ASSERT_TRUE(incomingTo(host_, "setup.EXE"));
    EXPECT_TRUE(host_.files->offerIsProgram());
    EXPECT_EQ(host_.files->status(),
              "Incoming file: setup.EXE (7 B) setup.EXE is a program, script or shortcut. "
              "Accept it only if you expected it.");
    host_.files->acceptFile(false);
    EXPECT_EQ(host_.files->status(), "File declined");
    ASSERT_TRUE(waitUntil([&] { return controller_.files->status() == "Office PC declined the file."; }));
}

TEST_F(FileTransferTest, SwitchingADirectionOffStopsItsTransfers) {
    controller_.link.hold();  // the host's accept reaches the controller, its chunks do not go yet
    runTask(controller_.files->sendFiles({source("a.txt")}));
    controller_.link.release();
    ASSERT_TRUE(incomingTo(host_, "a.txt"));
    controller_.link.hold();
    host_.files->acceptFile(true);
    ASSERT_TRUE(waitUntil([&] { return controller_.files->status().startsWith("Sent a.txt"); }));
    // The host takes back files to it: both ends stop, and the peer hears of it.
    host_.capabilities.remove("files.send");
    host_.files->permissionsChanged();
    EXPECT_EQ(host_.files->status(), "Transfer cancelled: file transfer in this direction was turned off.");
    EXPECT_FALSE(host_.files->incomingFile());
    ASSERT_TRUE(waitUntil([&] { return !controller_.files->sendingTransferId(); }));
    EXPECT_EQ(controller_.files->status(), "Transfer cancelled");
    // The partner's cancel, followed by the loss of the direction, reads as what it was.
    controller_.link.release();
    controller_.capabilities.remove("files.send");
    controller_.files->permissionsChanged();
    EXPECT_EQ(controller_.files->status(),
              "Transfer cancelled: file transfer in this direction was turned off.");
    EXPECT_TRUE(QDir(downloads_.path()).entryList(QDir::Files).isEmpty());
}

// A transfer that the end of its session cut off once left both lines at their last progress
// ("Receiving … 27%", "Sending … 36%"), as if the file were still on its way.
TEST_F(FileTransferTest, ATransferCutByTheSessionsEndSaysTheFileDidNotArrive) {
    runTask(controller_.files->sendFiles({source("big.bin", QByteArray(8 * kMaxChunk, 'b'))}));
    ASSERT_TRUE(incomingTo(host_, "big.bin"));
    controller_.link.hold();  // the chunks leave the controller and go no further
    host_.files->acceptFile(true);
    ASSERT_TRUE(waitUntil([&] { return controller_.files->status().startsWith("Sent big.bin"); }));
    EXPECT_TRUE(host_.files->status().startsWith("Receiving big.bin")) << host_.files->status().toStdString();
    for (Desk* desk : {&host_, &controller_}) {
        desk->files->sessionEnded();
        EXPECT_EQ(desk->files->status(), "big.bin did not arrive: the session ended.")
            << desk->name.toStdString();
    }
}

// A partner's frames that arrive while this desk writes a received file out wait for their turn;
// they once had no bound in number, each holding its copy and a step of the chain. What waits now
// stays at the bound, the rest is dropped, and the line says so.
TEST_F(FileTransferTest, FramesWaitingBehindAFileBeingWrittenOutAreBounded) {
    const int sent = FileTransfer::kMaxWaitingFrames + 200;
    bool flooded = false;
    int most = 0;
    QStringList lines;
    QObject::connect(host_.files.get(), &FileTransfer::changed, [&] {
        most = std::max(most, host_.files->waitingFrames());
        lines << host_.files->status();
        // The last chunk is in: the file is written out next, and meanwhile the partner floods.
        if (!flooded && host_.files->status().contains("100%")) {
            flooded = true;
            for (int i = 0; i < sent; ++i) {
                controller_.link.sendText(R"({"v":1,"type":"file.cancel","transferId":"none"})");
            }
        }
    });
    runTask(controller_.files->sendFiles({source("notes.txt")}));
    ASSERT_TRUE(incomingTo(host_, "notes.txt"));
    // Every worker is busy, so the file is written out only once the test lets them go.
    QThreadPool* workers = QThreadPool::globalInstance();
    QSemaphore busy;
    bool held = true;
    const auto letGo = [&] {
        if (std::exchange(held, false)) {
            busy.release(workers->maxThreadCount());
            workers->waitForDone();
        }
    };
    const auto atTheEnd = qScopeGuard(letGo);
    for (int i = 0; i < workers->maxThreadCount(); ++i) {
        workers->start([&busy] { busy.acquire(); });
    }
    host_.files->acceptFile(true);
    ASSERT_TRUE(waitUntil([&] { return most >= FileTransfer::kMaxWaitingFrames; }));
    letGo();
    const QString saved = QDir(downloads_.path()).filePath("notes.txt");
    ASSERT_TRUE(waitUntil([&] { return host_.files->waitingFrames() == 0 && QFile::exists(saved); }));
    EXPECT_EQ(most, FileTransfer::kMaxWaitingFrames);
    EXPECT_TRUE(lines.contains(
        "Laptop sent file messages faster than this desk could take them in; some were left unread."))
        << lines.join(" / ").toStdString();
}
