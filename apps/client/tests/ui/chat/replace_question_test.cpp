// Before a received file replaces a file of the same name the window asks: a kept file saved
// with "Save again" from the chat panel's file block onto a taken name is written beside it
// under a numbered name unless the person presses "Replace"; a window gone before the answer
// replaces nothing. The window's question reaches the hub and every tab's client.
#include "ui/chat/replace_question.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "corvane/testing/print_qstring.h"
#include "corvane/testing/run_task.h"
#include "corvane/testing/wait_until.h"
#include "support/file_desk.h"
#include "tests/ui/shell/shell_fixture.h"
#include "ui/session/file_transfer_block.h"

using namespace corvane;
using namespace corvane::ui;
using corvane::testing::waitUntil;

namespace {

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

QDialog* openQuestion() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(widget);
        if (dialog != nullptr && dialog->objectName() == "replace-file" && dialog->isVisible()) {
            return dialog;
        }
    }
    return nullptr;
}

}  // namespace

TEST(ReplaceQuestion, SaveAgainOntoATakenNameReplacesOnlyWhenThePersonSaysSo) {
    enum class Answer { KeepBoth, Replace, WindowClosed };
    struct Case {
        const char* what;
        Answer answer;
        QByteArray existing;  // what report.pdf holds afterwards
        QByteArray numbered;  // what report (1).pdf holds afterwards
        const char* status;
    };
    const Case cases[] = {
        {"Keep both", Answer::KeepBoth, "old", "new", "Saved report (1).pdf; SHA-256 verified"},
        {"Replace", Answer::Replace, "new", "(missing)", "Saved report.pdf; SHA-256 verified"},
        {"the window closed before the answer", Answer::WindowClosed, "old", "new",
         "Saved report (1).pdf; SHA-256 verified"},
    };
    corvane::testing::offscreenApp();
    for (const Case& c : cases) {
        QTemporaryDir folder;
        QTemporaryDir sources;
        const QString taken = folder.filePath("report.pdf");
        {
            QFile old(taken);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old");
            QFile source(sources.filePath("report.pdf"));
            ASSERT_TRUE(source.open(QIODevice::WriteOnly));
            source.write("new");
        }
        files::testing::Desk host(true, "Office PC");
        files::testing::Desk controller(false, "Laptop");
        files::testing::MemoryLink::join(host.link, controller.link);
        for (files::testing::Desk* desk : {&host, &controller}) {
            desk->files->sessionStarted();
            desk->files->attach(&desk->link, "s1");
        }
        // The first save dialog is cancelled, so the file stays kept for "Save again".
        int dialogs = 0;
        controller.files->chooseSaveLocation = [&dialogs,
                                                taken](QString) -> QCoro::Task<std::optional<QString>> {
            co_return ++dialogs == 1 ? std::nullopt : std::optional<QString>(taken);
        };
        auto window = std::make_unique<QWidget>();
        controller.files->confirmReplace = replaceQuestion(*window);
        auto* block = new FileTransferBlock(
            *controller.files, [] { return QStringLiteral("Office PC"); },
            [](std::function<QCoro::Task<void>()> action) {
                auto running = action();
                Q_UNUSED(running);
            },
            window.get());
        window->show();

        corvane::testing::runTask(host.files->sendFiles({sources.filePath("report.pdf")}));
        ASSERT_TRUE(waitUntil([&] { return block->findChild<QPushButton*>("file-accept") != nullptr; }))
            << c.what;
        QTest::mouseClick(block->findChild<QPushButton*>("file-accept"), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return block->findChild<QPushButton*>("file-save-again") != nullptr; }))
            << c.what;
        QTest::mouseClick(block->findChild<QPushButton*>("file-save-again"), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([] { return openQuestion() != nullptr; })) << c.what;
        QDialog* question = openQuestion();
        EXPECT_EQ(question->findChild<QLabel*>("replace-file-title")->text(), "Replace report.pdf?");
        EXPECT_EQ(question->findChild<QLabel*>("replace-file-text")->text(),
                  "A file with this name already exists there. Keep both saves the new file under a numbered "
                  "name.");
        switch (c.answer) {
            case Answer::KeepBoth:
                QTest::mouseClick(question->findChild<QPushButton*>("replace-keep-both"), Qt::LeftButton);
                break;
            case Answer::Replace:
                QTest::mouseClick(question->findChild<QPushButton*>("replace-confirm"), Qt::LeftButton);
                break;
            case Answer::WindowClosed:
                window.reset();
                break;
        }
        ASSERT_TRUE(waitUntil([&] { return !controller.files->keptFile(); })) << c.what;
        EXPECT_EQ(contents(taken), c.existing) << c.what;
        EXPECT_EQ(contents(folder.filePath("report (1).pdf")), c.numbered) << c.what;
        EXPECT_EQ(controller.files->status(), c.status) << c.what;
    }
}

TEST(ReplaceQuestion, TheHubAndEveryTabAskTheWindow) {
    corvane::testing::ShellWindow window;
    DeskClient& hub = window.hub();
    hub.files().confirmReplace = nullptr;
    ReplaceQuestions questions(hub, window.window);
    EXPECT_TRUE(static_cast<bool>(hub.files().confirmReplace));
    DeskClient* tab = hub.openSession();
    ASSERT_NE(tab, nullptr);
    EXPECT_TRUE(static_cast<bool>(tab->files().confirmReplace));
    // The question of a window that is gone answers "keep both" without asking.
    corvane::testing::runTask(hub.closeSession(tab));
    QWidget* gone = new QWidget;
    auto goneQuestion = replaceQuestion(*gone);
    delete gone;
    EXPECT_FALSE(corvane::testing::runTask(goneQuestion("/tmp/report.pdf")));
}
