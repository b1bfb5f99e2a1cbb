// The frame's texts: the header's status and the Home badge with its unread descriptions.
#include "ui/shell/shell_texts.h"

#include <gtest/gtest.h>

#include "corvane/testing/print_qstring.h"

using namespace corvane::ui;

TEST(HeaderStatus, FirstMatchingStateOfTheHubWins) {
    const QString replaced = "This desk went online in another Corvane window or on another computer.";
    const struct {
        const char* name;
        HubView hub;
        QString status;
    } cases[] = {
        {"online", {.online = true, .replaced = true, .reconnectScheduled = true}, "Online"},
        {"replaced while a reconnect is scheduled", {.replaced = true, .reconnectScheduled = true}, replaced},
        {"reconnect scheduled after being online",
         {.everOnline = true, .reconnectScheduled = true},
         "Reconnecting…"},
        {"reconnecting by itself after being online",
         {.everOnline = true, .reconnectingByItself = true},
         "Reconnecting…"},
        {"retrying before the first success", {.reconnectScheduled = true}, "Not connected"},
        {"offline", {.everOnline = true}, "Offline"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(headerStatus(c.hub), c.status) << c.name;
    }
}

TEST(HomeBadge, ShowsOnOtherPagesWhileChatOrOfferWaits) {
    const struct {
        bool live;
        int page;
        int unread;
        bool offer;
        bool badged;
        const char* label;
        const char* spoken;
    } cases[] = {
        {true, 1, 11, false, true, "9+", "Home, 11 new messages"},
        {true, 2, 9, false, true, "9", "Home, 9 new messages"},
        {true, 3, 1, true, true, "!", "Home, 1 new message · File offer waiting"},
        {true, 1, 0, true, true, "!", "Home, File offer waiting"},
        {true, 0, 5, true, false, "", "Home"},    // Home itself shows them
        {false, 1, 5, false, false, "", "Home"},  // no live session
        {true, 1, 0, false, false, "", "Home"},
    };
    for (const auto& c : cases) {
        const bool badged = homeBadged(c.live, c.page, c.unread, c.offer);
        EXPECT_EQ(badged, c.badged) << c.spoken;
        if (badged) {
            EXPECT_EQ(homeBadgeLabel(c.unread, c.offer), c.label);
            EXPECT_EQ(unreadName("Home", c.unread, c.offer), c.spoken);
        }
    }
    EXPECT_EQ(unreadText(0, false), "");
    EXPECT_EQ(unreadName("Home", 0, false), "Home");
}
