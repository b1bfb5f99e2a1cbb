// The remote keyboard dialog with a stand-in client: what typing, pasting and its buttons send,
// "Stop typing" only while text waits, and what closing it lets go of; every control named and
// usable from its accessible action.
#include "ui/session/remote_keyboard_dialog.h"

#include <corvane/testing/qt_application.h>
#include <gtest/gtest.h>
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "tests/ui/elements/accessible_tree.h"

using namespace corvane::ui;

namespace {

class RemoteKeyboardTest : public ::testing::Test {
protected:
    QApplication& application = corvane::testing::offscreenApplication<QApplication>("remote_keyboard_test");
    std::vector<std::string> sent;  // "down:Code/key", "up:Code/key", "release_all"
    std::vector<QString> typed;
    int stops = 0;
    int releases = 0;
    int clears = 0;
    int afterCloses = 0;
    bool typing = false;
    QString status;
    RemoteKeyboardDialog* dialog = nullptr;

    void SetUp() override {
        dialog = new RemoteKeyboardDialog(
            KeyboardPort{.sendInput =
                             [this](const corvane::json::Json& e) {
                                 const std::string kind = e["kind"].get<std::string>();
                                 sent.push_back(kind == "release_all"
                                                    ? kind
                                                    : kind.substr(4) + ":" + e["code"].get<std::string>() +
                                                          "/" + e["key"].get<std::string>());
                             },
                         .typeText = [this](const QString& text) { typed.push_back(text); },
                         .stopTyping = [this] { ++stops; },
                         .releaseKeys = [this] { ++releases; },
                         .typing = [this] { return typing; },
                         .typingStatus = [this] { return status; },
                         .clearTypingStatus = [this] { ++clears; }},
            [this] { ++afterCloses; });
        dialog->show();
    }
    void TearDown() override { delete dialog; }

    template <typename T = QPushButton>
    T* find(const QString& key) {
        T* found = dialog->findChild<T*>(key);
        EXPECT_NE(found, nullptr) << key.toStdString();
        return found;
    }
};

TEST_F(RemoteKeyboardTest, EachTypedOrPastedPieceIsSentOnceAndTheFieldEmpties) {
    auto* field = find<QPlainTextEdit>(QStringLiteral("remote-keyboard-text"));
    EXPECT_EQ(dialog->focusWidget(), field);
    QTest::keyClicks(field, QStringLiteral("ab"));
    field->insertPlainText(QStringLiteral("twenty characters!\n\t"));
    EXPECT_EQ(typed, (std::vector<QString>{QStringLiteral("a"), QStringLiteral("b"),
                                           QStringLiteral("twenty characters!\n\t")}));
    EXPECT_TRUE(field->toPlainText().isEmpty());
    EXPECT_EQ(clears, 1);  // the stale line of an earlier typing went as the dialog opened
}

TEST_F(RemoteKeyboardTest, KeysAndChordsArePressedInOrderAndLetGoInReverse) {
    struct Case {
        const char* key;
        std::vector<std::string> sent;
    };
    const std::vector<Case> cases = {
        {"key-Enter", {"down:Enter/Enter", "up:Enter/Enter"}},
        {"key-Escape", {"down:Escape/Escape", "up:Escape/Escape"}},
        {"combo-Ctrl+Alt+Del",
         {"down:ControlLeft/Control", "down:AltLeft/Alt", "down:Delete/Delete", "up:Delete/Delete",
          "up:AltLeft/Alt", "up:ControlLeft/Control"}},
        {"combo-Super (Windows key)", {"down:MetaLeft/Meta", "up:MetaLeft/Meta"}},
        {"combo-Alt+Tab", {"down:AltLeft/Alt", "down:Tab/Tab", "up:Tab/Tab", "up:AltLeft/Alt"}},
        {"combo-Alt+F4", {"down:AltLeft/Alt", "down:F4/F4", "up:F4/F4", "up:AltLeft/Alt"}},
    };
    for (const Case& c : cases) {
        sent.clear();
        QTest::mouseClick(find(QString::fromLatin1(c.key)), Qt::LeftButton);
        EXPECT_EQ(sent, c.sent) << c.key;
    }
    EXPECT_FALSE(find(QStringLiteral("combo-Ctrl+Alt+Del"))->toolTip().isEmpty());
    QTest::mouseClick(find(QStringLiteral("combo-release")), Qt::LeftButton);
    EXPECT_EQ(releases, 1);
}

TEST_F(RemoteKeyboardTest, StopTypingStandsOnlyWhileTextWaitsAndTheLineFollows) {
    auto* stop = find(QStringLiteral("stop-typing"));
    EXPECT_FALSE(stop->isVisible());
    typing = true;
    status = QStringLiteral("Typing 8 of 20…");
    dialog->refresh();
    EXPECT_TRUE(stop->isVisible());
    EXPECT_EQ(find<QLabel>(QStringLiteral("typing-progress"))->text(), status);
    QTest::mouseClick(stop, Qt::LeftButton);
    EXPECT_EQ(stops, 1);
}

TEST_F(RemoteKeyboardTest, ClosingStopsTypingAndLetsGoOfEveryKeyOnce) {
    for (const char* way : {"done", "escape"}) {
        delete dialog;
        SetUp();
        sent.clear();
        stops = 0;
        afterCloses = 0;
        if (std::string(way) == "done") {
            QTest::mouseClick(find(QStringLiteral("remote-keyboard-done")), Qt::LeftButton);
        } else {
            QTest::keyClick(dialog, Qt::Key_Escape);
        }
        EXPECT_EQ(stops, 1) << way;
        EXPECT_EQ(sent, std::vector<std::string>{"release_all"}) << way;
        EXPECT_EQ(afterCloses, 1) << way;
        EXPECT_FALSE(dialog->isVisible());
    }
}

TEST_F(RemoteKeyboardTest, EveryControlIsNamedAndWorksFromItsAccessibleAction) {
    typing = true;
    dialog->refresh();
    EXPECT_EQ(corvane::testing::accessibilityFaults(dialog), "");
    ASSERT_TRUE(corvane::testing::doAccessibleAction(find(QStringLiteral("combo-Alt+Tab")),
                                                     QAccessibleActionInterface::pressAction()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return sent.size() == 4u; }, 10000));
    ASSERT_TRUE(corvane::testing::doAccessibleAction(find(QStringLiteral("stop-typing")),
                                                     QAccessibleActionInterface::pressAction()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return stops == 1; }, 10000));
}

}  // namespace
