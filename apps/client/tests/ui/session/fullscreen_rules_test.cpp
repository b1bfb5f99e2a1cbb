// The full-screen view's geometry and texts by tables: where the handle may stand, where a panel or
// bubble under it goes, and what the bubble and the handle say.
#include "ui/session/fullscreen_rules.h"

#include <gtest/gtest.h>

using namespace corvane::ui;

TEST(FullscreenRules, TheHandleKeepsItsMarginFromBothEdges) {
    struct Case {
        double width;
        double fraction;
        double centre;
    };
    const Case cases[] = {
        {1920, 0.5, 960}, {1920, 0.0, 240}, {1920, 1.0, 1680}, {1920, 0.1, 240},
        {400, 0.5, 200},  {400, 0.0, 150},  {400, 1.0, 250},   {200, 0.0, 100},
        {200, 1.0, 100},  {150, 0.9, 75},   {1000, 0.3, 300},  {300, 0.0, 125},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(handleCentre(c.width, c.fraction), c.centre) << c.width << " at " << c.fraction;
    }
}

TEST(FullscreenRules, AChildUnderTheHandleStaysInsideTheView) {
    struct Case {
        QSize view;
        double centre;
        int top;
        QSize wanted;
        QRect placed;
    };
    const Case cases[] = {
        // A 760-wide panel under a handle at the far left starts at the margin, not at −140.
        {{1920, 1080}, 240, 32, {760, 120}, {8, 32, 760, 120}},
        {{1920, 1080}, 960, 32, {760, 120}, {580, 32, 760, 120}},
        {{1920, 1080}, 1680, 32, {760, 120}, {1152, 32, 760, 120}},
        // Narrower than the child: cut to the view less 16, from x = 8.
        {{500, 300}, 250, 36, {760, 400}, {8, 36, 484, 256}},
        {{10, 20}, 5, 36, {460, 40}, {8, 36, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(belowHandle(c.view, c.centre, c.top, c.wanted), c.placed) << c.centre;
    }
}

TEST(FullscreenRules, TheBubbleShowsTheNoticeBeforeTheHint) {
    const QString hint =
        QStringLiteral("Session options are in the tab at the top. Esc or F11 leaves fullscreen.");
    EXPECT_EQ(fullscreenBubbleText({}, true), hint);
    EXPECT_EQ(fullscreenBubbleText({}, false), QString());
    EXPECT_EQ(fullscreenBubbleText(QStringLiteral("Clipboard sent."), true),
              QStringLiteral("Clipboard sent."));
    EXPECT_EQ(fullscreenBubbleText(QStringLiteral("Clipboard sent."), false),
              QStringLiteral("Clipboard sent."));
}

TEST(FullscreenRules, TheHandleNamesThePeerAndWhatWaits) {
    EXPECT_EQ(handleAccessibleName(QStringLiteral("Studio"), 0, false),
              QStringLiteral("Session options for Studio"));
    EXPECT_EQ(handleAccessibleName(QStringLiteral("Studio"), 2, false),
              QStringLiteral("Session options for Studio, 2 new messages"));
}
