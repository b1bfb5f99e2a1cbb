// The session toolbar at the bottom of a real window on the harness's X server, not the offscreen
// platform: the window manager's sizes arrive after the window is shown, and from 800 wide up the
// toolbar's controls still stand in one row with the keyboard hint readable; its quality menu opens
// inside the window, above the toolbar. Skipped without an X server.
#include <corvane/testing/patience.h>
#include <gtest/gtest.h>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "tests/ui/elements/offscreen_app.h"
#include "tests/ui/shell/session_layout_checks.h"
#include "ui/elements/elided_label.h"
#include "ui/session/session_toolbar.h"
#include "ui/session/toolbar_rules.h"

using namespace corvane::ui;

TEST(ToolbarWindow, OneRowFrom800InARealWindow) {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        GTEST_SKIP() << "needs the harness's X server";
    }
    corvane::testing::windowApp();
    ToolbarFacts facts;
    facts.live = true;
    facts.control = true;
    facts.videoWidth = 1920;
    facts.peerHasQuality = true;
    facts.maySendClipboard = true;
    facts.hostAnswersSound = true;
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addStretch(1);
    auto* toolbar = new SessionToolbar(
        ToolbarPort{.facts = [&facts] { return facts; }, .releaseKeys = [] {}, .act = {}},
        [](std::function<QCoro::Task<void>()>) {}, &window);
    column->addWidget(toolbar);
    toolbar->setSurfaceHasKeyboard(true);
    window.resize(1280, 720);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QString hint = keyboardHint(true);
    for (const QSize size : {QSize(1280, 720), QSize(1100, 720), QSize(800, 600), QSize(1920, 1080)}) {
        window.resize(size);
        // What the layout settles on once the server has the new size is what is checked.
        static_cast<void>(QTest::qWaitFor(
            [&] { return window.size() == size && corvane::testing::toolbarRows(toolbar) == 1; },
            corvane::testing::patientMs(5000)));
        EXPECT_EQ(window.size(), size);
        EXPECT_EQ(corvane::testing::toolbarRows(toolbar), 1) << size.width();
        EXPECT_LE(toolbar->height(), 60) << size.width();
        auto* line = toolbar->findChild<ElidedLabel*>("keyboard-hint");
        auto* keyboard = toolbar->findChild<QPushButton*>("toolbar-keyboard");
        ASSERT_NE(line, nullptr);
        const bool inLine = line->isVisible() && line->fullText() == hint && !line->isCut();
        const bool onKeyboard = keyboard->isVisible() && keyboard->toolTip().contains(hint) &&
                                keyboard->accessibleDescription() == hint;
        EXPECT_TRUE(inLine || onKeyboard) << size.width();
        EXPECT_EQ(inLine, size.width() >= 1100) << size.width();
    }

    auto* quality = toolbar->findChild<QToolButton*>("quality-menu");
    ASSERT_NE(quality, nullptr);
    const std::optional<QRect> opened = corvane::testing::openedMenuAt(*quality);
    ASSERT_TRUE(opened.has_value());
    const QRect shownAt = *opened;
    const QRect inside(window.mapToGlobal(QPoint(0, 0)), window.size());
    EXPECT_TRUE(inside.contains(shownAt)) << "menu at " << shownAt.x() << "," << shownAt.y() << " "
                                          << shownAt.width() << "x" << shownAt.height();
    EXPECT_LE(shownAt.bottom(), quality->mapToGlobal(QPoint(0, 0)).y());
}
