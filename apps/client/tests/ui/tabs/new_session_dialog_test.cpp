// The new-session dialog: a refused desk stays in the dialog with its reason until the text
// changes; an accepted one closes it with the desk and the mode, from Enter or Connect.
#include <gtest/gtest.h>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "tests/ui/elements/offscreen_app.h"
#include "ui/tabs/new_session_dialog.h"

using corvane::ui::NewSessionDialog;

TEST(SessionTabs, TheNewSessionDialogKeepsARefusedDeskAndClosesWithAnAcceptedOne) {
    corvane::testing::offscreenApp();
    QStringList asked;
    NewSessionDialog dialog([&](const QString& deskId, bool unattended) -> std::optional<QString> {
        asked << deskId + (unattended ? QStringLiteral(" unattended") : QString());
        if (deskId == QStringLiteral("123 456 789")) {
            return QStringLiteral("This window is already connected to that desk. Open its tab.");
        }
        return std::nullopt;
    });
    dialog.show();
    auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("new-session-id"));
    ASSERT_NE(field, nullptr);
    QTest::keyClicks(field, QStringLiteral("123456789"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    auto* error = dialog.findChild<QLabel*>(QStringLiteral("new-session-id-error"));
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->text(), QStringLiteral("This window is already connected to that desk. Open its tab."));
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_TRUE(error->text().isEmpty() || error->isHidden());
    QTest::keyClicks(field, QStringLiteral("0"));
    dialog.findChild<QCheckBox*>(QStringLiteral("new-session-unattended"))->setChecked(true);
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("new-session-connect")), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.deskId(), QStringLiteral("123 456 780"));
    EXPECT_TRUE(dialog.unattended());
    EXPECT_EQ(asked, (QStringList{QStringLiteral("123 456 789"), QStringLiteral("123 456 780 unattended")}));
}
