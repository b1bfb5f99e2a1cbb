// The chat panel's file transfer: what the block shows for each state of a transfer (a table), and
// the widget offscreen over a real file transfer: keys, texts with their colour roles, and buttons
// that do what they say.
#include "ui/session/file_transfer_block.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "corvane/testing/print_qstring.h"
#include "corvane/testing/qt_application.h"
#include "corvane/testing/run_task.h"
#include "corvane/testing/wait_until.h"
#include "support/file_desk.h"
#include "theme/text_role.h"
#include "ui/session/file_actions.h"
#include "ui/session/file_block_rules.h"

using namespace corvane;
using namespace corvane::ui;

namespace {

// The main window colours texts by their role: a text without one takes whatever palette it
// inherits, black on the dark panel.
void expectTextRoles(QWidget& block, const char* state) {
    QCoreApplication::processEvents();  // buttons just laid out show after the current event
    for (QWidget* widget : block.findChildren<QWidget*>()) {
        const auto* label = qobject_cast<QLabel*>(widget);
        const auto* button = qobject_cast<QPushButton*>(widget);
        const QString text = label != nullptr    ? label->text()
                             : button != nullptr ? button->text()
                                                 : QString();
        if (!text.isEmpty() && widget->isVisible()) {
            EXPECT_TRUE(textRoleOf(*widget).has_value()) << state << ": " << text.toStdString();
        }
    }
}

}  // namespace

TEST(FileBlockRules, WhatTheBlockShows) {
    struct Case {
        const char* what;
        FileBlockState state;
        bool shown, offer, running, save, acceptAll, sendNext;
        std::optional<QString> queue, stop;
    };
    FileBlockState idle;
    FileBlockState offer;
    offer.incoming = true;
    offer.status = "Incoming file: a.txt (1 B)";
    FileBlockState program = offer;
    program.offerIsProgram = true;
    FileBlockState arriving = offer;
    arriving.incomingAccepted = true;
    FileBlockState sending;
    sending.sending = true;
    FileBlockState kept;
    kept.kept = true;
    FileBlockState savingKept = kept;
    savingKept.saving = true;
    FileBlockState paused;
    paused.queued = 3;
    paused.paused = true;
    FileBlockState busy;
    busy.queued = 1;
    busy.busyWait = true;
    FileBlockState queued;
    queued.queued = 2;
    const Case cases[] = {
        {"idle", idle, false, false, false, false, false, false, {}, {}},
        {"an offer", offer, true, true, false, false, true, false, {}, {}},
        {"a program", program, true, true, false, false, false, false, {}, {}},
        {"arriving", arriving, true, false, true, false, false, false, {}, {}},
        {"sending", sending, true, false, true, false, false, false, {}, {}},
        {"kept", kept, true, false, false, true, false, false, {}, {}},
        {"its save dialog open", savingKept, false, false, false, false, false, false, {}, {}},
        {"paused", paused, true, false, false, false, false, true, QString("3 more files waiting"),
         QString("Don't send the rest")},
        {"busy", busy, true, false, false, false, false, false, QString("1 more file waiting"),
         QString("Cancel transfer")},
        {"queued", queued, true, false, false, false, false, false, QString("2 more files waiting"), {}},
    };
    for (const Case& c : cases) {
        const FileBlockView view = fileBlockView(c.state);
        EXPECT_EQ(view.shown, c.shown) << c.what;
        EXPECT_EQ(view.offerWaiting, c.offer) << c.what;
        EXPECT_EQ(view.transferRunning, c.running) << c.what;
        EXPECT_EQ(view.saveWaiting, c.save) << c.what;
        EXPECT_EQ(view.acceptAll, c.acceptAll) << c.what;
        EXPECT_EQ(view.sendNext, c.sendNext) << c.what;
        EXPECT_EQ(view.queueText, c.queue) << c.what;
        EXPECT_EQ(view.stopLabel, c.stop) << c.what;
    }
}

// A file on its way shows a bar of how much has gone, either way; nothing else shows one.
TEST(FileBlockRules, AFileOnItsWayShowsItsProgress) {
    FileBlockState arriving;
    arriving.incoming = true;
    arriving.incomingAccepted = true;
    arriving.percent = 50;
    FileBlockState sending;
    sending.sending = true;
    sending.percent = 0;
    FileBlockState offered;
    offered.incoming = true;
    FileBlockState done;
    done.status = "Saved a.txt to Downloads; SHA-256 verified";
    done.percent = 100;  // a stale figure of a transfer that ended
    const struct {
        const char* what;
        FileBlockState state;
        std::optional<int> progress;
    } cases[] = {
        {"arriving", arriving, 50}, {"sending", sending, 0}, {"offered", offered, {}}, {"done", done, {}}};
    for (const auto& c : cases) {
        EXPECT_EQ(fileBlockView(c.state).progress, c.progress) << c.what;
    }
}

// The status line does not repeat what the newest line of the file log says (a file saved or
// delivered): that line carries it as its detail. While anything else goes on it stays.
TEST(FileBlockRules, TheStatusDoesNotRepeatTheNewestLogLine) {
    const files::FileLogEntry saved{false, "road.bin", "Saved to Downloads", QString("/home/ana/Downloads"),
                                    QString("Downloads")};
    const files::FileLogEntry delivered{true, "plan.pdf", "Delivered to vm's Downloads", std::nullopt,
                                        std::nullopt};
    const QString savedText = "Saved road.bin to Downloads; SHA-256 verified";
    const auto state = [](const QString& status, QList<files::FileLogEntry> log) {
        FileBlockState state;
        state.status = status;
        state.log = std::move(log);
        return state;
    };
    FileBlockState queued = state("Delivered to vm's Downloads", {delivered});
    queued.queued = 1;
    FileBlockState offered = state(savedText, {saved});
    offered.incoming = true;
    const struct {
        const char* what;
        FileBlockState state;
        QString status;
        std::optional<QString> detail;
        bool shown;
    } cases[] = {
        {"saved", state(savedText, {saved}), "", savedText, false},
        {"delivered", state("Delivered to vm's Downloads", {delivered}), "", "Delivered to vm's Downloads",
         false},
        {"an older line", state(savedText, {saved, delivered}), savedText, {}, true},
        {"another text", state("Transfer cancelled", {saved}), "Transfer cancelled", {}, true},
        {"no log", state(savedText, {}), savedText, {}, true},
        {"files still queued", queued, "Delivered to vm's Downloads", {}, true},
        {"a new offer", offered, savedText, {}, true},
    };
    for (const auto& c : cases) {
        const FileBlockView view = fileBlockView(c.state);
        EXPECT_EQ(view.status, c.status) << c.what;
        EXPECT_EQ(view.newestLogDetail, c.detail) << c.what;
        EXPECT_EQ(view.shown, c.shown) << c.what;
    }
}

TEST(FileBlockRules, LogLinesAndLabels) {
    QList<files::FileLogEntry> log;
    for (int i = 1; i <= 5; ++i) {
        log.append({i % 2 == 0, QString("f%1").arg(i), "Saved to Downloads", std::nullopt, std::nullopt});
    }
    const QList<files::FileLogEntry> recent = recentFileLog(log);
    ASSERT_EQ(recent.size(), 4);
    EXPECT_EQ(recent.front().name, "f2");  // the fifth drops the oldest from view
    EXPECT_EQ(fileLogLine(recent.front()), "↗ f2 · Saved to Downloads");
    EXPECT_EQ(fileLogLine(recent.back()), "↙ f5 · Saved to Downloads");
    EXPECT_EQ(acceptAllLabel("Laptop"), "Accept all from Laptop");
    FileBlockState anonymous;
    anonymous.incoming = true;
    EXPECT_EQ(fileBlockView(anonymous).partner, "your partner");
}

TEST(FileTransferBlockWidget, AnOfferIsAnsweredAndTheSavedFileLogged) {
    QApplication& application =
        corvane::testing::offscreenApplication<QApplication>("file_transfer_block_test");
    (void)application;
    QTemporaryDir downloads;
    QTemporaryDir sources;
    files::testing::Desk host(true, "Office PC");
    files::testing::Desk controller(false, "Laptop");
    host.peer = "Laptop";
    controller.peer = "Office PC";
    files::testing::MemoryLink::join(host.link, controller.link);
    for (files::testing::Desk* desk : {&host, &controller}) {
        desk->files->sessionStarted();
        desk->files->attach(&desk->link, "s1");
    }
    const QString folder = downloads.path();
    host.files->downloadsDirectory = [folder] { return std::optional<QString>(folder); };

    int runs = 0;
    QWidget window;
    auto* block = new FileTransferBlock(
        *host.files, [] { return QStringLiteral("Laptop"); },
        [&runs](std::function<QCoro::Task<void>()> action) {
            ++runs;
            auto running = action();
            Q_UNUSED(running);
        },
        &window);
    QString opened;
    block->openFolder = [&opened](const QString& where) { opened = where; };
    window.show();
    EXPECT_FALSE(block->findChild<QWidget*>("file-transfer")->isVisible());
    EXPECT_FALSE(block->findChild<QWidget*>("file-log")->isVisible());

    QFile source(sources.filePath("a.txt"));
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.write("hello");
    source.close();
    corvane::testing::runTask(controller.files->sendFiles({source.fileName()}));
    ASSERT_TRUE(corvane::testing::waitUntil(
        [&] { return block->findChild<QPushButton*>("file-accept") != nullptr; }));
    EXPECT_EQ(block->findChild<QLabel*>("file-status")->text(), "Incoming file: a.txt (5 B)");
    EXPECT_NE(block->findChild<QPushButton*>("file-decline"), nullptr);
    auto* all = block->findChild<QPushButton*>("file-accept-all");
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->text(), "Accept all from Laptop");
    EXPECT_TRUE(all->toolTip().startsWith("Accepts this file and the files Laptop sends"));
    expectTextRoles(*block, "offer");

    QTest::mouseClick(block->findChild<QPushButton*>("file-accept"), Qt::LeftButton);
    EXPECT_EQ(runs, 1);
    ASSERT_TRUE(corvane::testing::waitUntil([&] { return host.files->savedCount() == 1; }));
    // The saving is told once: by the file's line, which carries the whole status as its detail.
    EXPECT_FALSE(block->findChild<QLabel*>("file-status")->isVisible());
    EXPECT_EQ(block->findChild<QPushButton*>("file-accept"), nullptr);
    ASSERT_TRUE(block->findChild<QWidget*>("file-log")->isVisible());
    auto* line = block->logLines()->findChild<QLabel*>();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->accessibleName(), "↙ a.txt · Saved to Downloads");
    EXPECT_EQ(line->accessibleDescription(), "Saved a.txt to Downloads; SHA-256 verified");
    auto* open = block->findChild<QPushButton*>("open-folder-a.txt");
    ASSERT_NE(open, nullptr);
    expectTextRoles(*block, "saved");
    open->click();
    EXPECT_EQ(opened, folder);
}
