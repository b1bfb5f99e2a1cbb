// The Devices and History pages from service-shaped lists, and the saved-desk dialogs.
#include <gtest/gtest.h>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include "core/errors.h"
#include "corvane/testing/print_qstring.h"
#include "locale/time_zone.h"
#include "tests/ui/elements/accessible_tree.h"
#include "tests/ui/pages/sample_lists.h"
#include "tests/ui/shell/shell_fixture.h"
#include "ui/pages/devices_page.h"
#include "ui/pages/history_page.h"
#include "ui/pages/remove_desk_dialog.h"
#include "ui/pages/save_desk_dialog.h"

using namespace corvane;
using corvane::testing::ShellWindow;
using Json = nlohmann::ordered_json;
using corvane::testing::kBook;
using corvane::testing::kHistory;

namespace {

template <typename T>
QList<T*> shown(QWidget* root, const QString& key) {
    QList<T*> found;
    for (T* child : root->findChildren<T*>(key)) {
        if (child->isVisibleTo(root)) {
            found << child;
        }
    }
    return found;
}

}  // namespace

TEST(DevicesPage, EmptyAndLoadedStatesFollowTheHub) {
    ShellWindow w;
    w.state().selectPage(1);
    auto* page = w.window.findChild<ui::DevicesPage*>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(shown<QWidget>(page, "devices-empty").size(), 1);
    EXPECT_FALSE(w.find<QPushButton>("devices-save")->isEnabled());

    page->show(kBook, {.online = true});
    QCoreApplication::processEvents();
    EXPECT_TRUE(shown<QWidget>(page, "devices-empty").isEmpty());
    EXPECT_TRUE(w.find<QPushButton>("devices-save")->isEnabled());
    EXPECT_NE(w.find<QWidget>("entry-status-111222333"), nullptr);
    EXPECT_EQ(w.find<QLabel>("entry-status-text-444555666")->text(), "Offline");
    EXPECT_EQ(w.find<QWidget>("entry-status-777888999"), nullptr);
    EXPECT_EQ(w.find<QLabel>("saved-desk-id-111222333")->text(), "111 222 333");
    EXPECT_TRUE(w.find<QPushButton>("entry-connect-777888999")->isEnabled());
    EXPECT_EQ(corvane::testing::accessibilityFaults(page), "");

    page->show(kBook, {.online = true, .requesting = true});
    EXPECT_FALSE(w.find<QPushButton>("entry-connect-111222333")->isEnabled());
    EXPECT_FALSE(w.find<QPushButton>("entry-unattended-111222333")->isEnabled());
    EXPECT_TRUE(w.find<QPushButton>("entry-rename-111222333")->isEnabled());
    page->show(kBook, {});
    EXPECT_FALSE(w.find<QPushButton>("entry-remove-111222333")->isEnabled());
    EXPECT_FALSE(w.find<QPushButton>("devices-save")->isEnabled());
}

TEST(HistoryPage, RowsAndConnectAgainComeHomeWithTheDesk) {
    setTimeZone("UTC");
    ShellWindow w;
    w.state().selectPage(2);
    auto* page = w.window.findChild<ui::HistoryPage*>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(shown<QWidget>(page, "history-empty").size(), 1);

    page->show(kHistory, "me", true);
    QCoreApplication::processEvents();
    EXPECT_TRUE(shown<QWidget>(page, "history-empty").isEmpty());
    const auto states = shown<QLabel>(page, "history-state");
    ASSERT_EQ(states.size(), 2);
    EXPECT_EQ(states[0]->text(), "Ended");
    EXPECT_EQ(states[1]->text(), "Declined");
    EXPECT_EQ(shown<QLabel>(page, "history-when")[0]->text(),
              "3/5/2024, 10:00 AM · lasted 1 h 2 min · Unattended");
    EXPECT_EQ(shown<QLabel>(page, "history-peer")[1]->text(), "Controller desk ID 444 555 666");
    const auto again = shown<QPushButton>(page, "history-connect-again");
    ASSERT_EQ(again.size(), 1);  // only where this desk controlled
    EXPECT_EQ(corvane::testing::accessibilityFaults(page), "");

    QTest::mouseClick(again[0], Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.state().page(), 0);
    EXPECT_EQ(w.state().deskIdText(), "111 222 333");
    EXPECT_TRUE(w.state().unattendedChoice());

    page->show(kHistory, "me", false);
    EXPECT_TRUE(shown<QPushButton>(page, "history-connect-again").isEmpty());
}

TEST(SaveDeskDialog, ChecksBeforeSavingAndKeepsARefusal) {
    corvane::testing::offscreenApp();
    QList<std::pair<QString, QString>> saved;
    std::optional<ApiError> refuse;
    ui::SaveDeskDialog dialog(
        [&](QString deskId, QString name) -> QCoro::Task<> {
            saved.append({deskId, name});
            if (refuse) {
                throw *refuse;
            }
            co_return;
        },
        "2", "Laptop", "444555666", "999888777", kBook);
    dialog.show();
    auto* name = dialog.findChild<QLineEdit*>("save-desk-name");
    auto* id = dialog.findChild<QLineEdit*>("save-desk-id");
    // The message area names what it shows: the desk ID's error or the refused save.
    const auto message = [&dialog](const char* key) {
        const auto* label = dialog.findChild<QLabel*>(key);
        return label != nullptr ? label->text() : QStringLiteral("<no %1>").arg(key);
    };
    EXPECT_EQ(id->text(), "444 555 666");

    const struct {
        const char* label;
        QString id;
        QString message;
    } refusals[] = {
        {"own ID", "999 888 777",
         "That is this desk's own ID. Enter the ID of the desk you want to connect to."},
        {"another entry's ID", "111222333", "Already saved as \"Studio\"."},
    };
    for (const auto& c : refusals) {
        id->setText(c.id);
        dialog.submit();
        EXPECT_EQ(message("save-desk-id-error"), c.message) << c.label;
        EXPECT_TRUE(saved.isEmpty()) << c.label;
        QTest::keyClick(id, Qt::Key_Backspace);
        EXPECT_EQ(message("save-desk-error"), "") << c.label << ": typing clears it";
    }

    refuse = ApiError(400, QStringLiteral("invalid_request"), "Request fields are invalid");
    id->setText("444 555 666");
    name->setText("  Laptop 2 ");
    dialog.submit();
    QCoreApplication::processEvents();
    EXPECT_EQ(
        message("save-desk-error"),
        "The service did not accept this name or ID. Use at most 80 characters and a nine-digit desk ID.");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.findChild<QPushButton*>("save-desk-save")->isEnabled());

    QTest::keyClick(name, Qt::Key_Return);  // Enter saves once
    QCoreApplication::processEvents();
    EXPECT_EQ(saved.size(), 2);
    refuse.reset();
    QTest::keyClick(name, Qt::Key_Return);
    QCoreApplication::processEvents();
    ASSERT_EQ(saved.size(), 3);
    EXPECT_EQ(saved.last().first, "444555666");
    EXPECT_EQ(saved.last().second, "Laptop 2");
    EXPECT_EQ(dialog.result(), 1);
    EXPECT_FALSE(dialog.isVisible());
}

// An ID pasted with dashes or typed with odd spacing shows in groups of three and is saved as
// its nine digits.
TEST(SaveDeskDialog, AnIdPastedWithDashesIsSavedAsItsDigits) {
    corvane::testing::offscreenApp();
    const struct {
        const char* label;
        QString pasted, shown;
    } cases[] = {
        {"dashes", "123-456-789", "123 456 789"},
        {"dots and spaces", " 123.456 789 ", "123 456 789"},
        {"digits alone", "123456789", "123 456 789"},
    };
    for (const auto& c : cases) {
        QStringList saved;
        ui::SaveDeskDialog dialog(
            [&](QString deskId, QString) -> QCoro::Task<> {
                saved.append(deskId);
                co_return;
            },
            "", "", "", "999888777", nlohmann::ordered_json::array());
        dialog.show();
        QTest::keyClicks(dialog.findChild<QLineEdit*>("save-desk-name"), "Studio");
        auto* id = dialog.findChild<QLineEdit*>("save-desk-id");
        QGuiApplication::clipboard()->setText(c.pasted);
        id->setFocus();
        QTest::keySequence(id, QKeySequence::Paste);
        EXPECT_EQ(id->text(), c.shown) << c.label;
        QTest::keyClick(id, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(saved, QStringList{"123456789"}) << c.label;
        EXPECT_EQ(dialog.findChild<QLabel*>("save-desk-id-error"), nullptr) << c.label;
    }
}

TEST(RemoveDeskDialog, RemoveWaitsForItsDelayCancelDoesNot) {
    corvane::testing::offscreenApp();
    // A delay far longer than the look below, which a busy machine may stretch.
    ui::RemoveDeskDialog dialog("Studio", "", std::chrono::milliseconds(2500));
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Remove Studio?");
    EXPECT_EQ(dialog.findChild<QLabel*>("remove-desk-text")->text(),
              "This desk is removed from your saved desks. You can save it again at any time.");
    auto* remove = dialog.findChild<QPushButton*>("remove-desk-confirm");
    QTest::qWait(300);
    EXPECT_FALSE(remove->isEnabled());
    EXPECT_TRUE(dialog.findChild<QPushButton*>("remove-desk-cancel")->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(remove->isEnabled(), 10000);
    QTest::mouseClick(remove, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), 1);
}
