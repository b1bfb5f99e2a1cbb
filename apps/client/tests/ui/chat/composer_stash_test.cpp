// The composer's text across sessions: a half-written text and its selection come back with their
// session; an empty composer puts nothing away; the first session adopts the text typed before;
// a closed tab's text is forgotten; a 65th kept text drops the oldest.
#include "ui/chat/composer_stash.h"

#include <gtest/gtest.h>

using namespace corvane::ui;

TEST(ComposerStash, TextsTravelWithTheirSessions) {
    ComposerStash stash;
    const ComposerValue typed{"half a mess", 4, 2, 3};
    // The first session adopts whatever the composer holds.
    EXPECT_EQ(stash.moveTo(QString("a"), typed), std::nullopt);
    EXPECT_EQ(stash.session(), QString("a"));
    EXPECT_EQ(stash.moveTo(QString("a"), typed), std::nullopt);

    // Tab b: the composer empties; back to a: text and selection return.
    EXPECT_EQ(stash.moveTo(QString("b"), typed), ComposerValue());
    EXPECT_EQ(stash.moveTo(QString("a"), ComposerValue()), typed);
    EXPECT_EQ(stash.keptCount(), 0);  // b left nothing, a's text was taken out

    // No session on screen: a's text goes away until a comes back.
    EXPECT_EQ(stash.moveTo(std::nullopt, typed), ComposerValue());
    EXPECT_EQ(stash.session(), std::nullopt);
    EXPECT_EQ(stash.moveTo(QString("c"), ComposerValue()), std::nullopt);
    EXPECT_EQ(stash.moveTo(QString("a"), ComposerValue()), typed);
}

TEST(ComposerStash, AClosedTabsTextIsForgotten) {
    ComposerStash stash;
    stash.moveTo(QString("a"), ComposerValue());
    stash.moveTo(QString("b"), ComposerValue{"for a"});
    stash.moveTo(QString("c"), ComposerValue{"for b"});
    stash.forget(QString("a"));
    stash.forget(QString("unknown"));
    EXPECT_EQ(stash.keptCount(), 1);
    EXPECT_EQ(stash.moveTo(QString("a"), ComposerValue()), ComposerValue());
    EXPECT_EQ(stash.moveTo(QString("b"), ComposerValue())->text, "for b");
}

TEST(ComposerStash, At64TheOldestTextGoes) {
    ComposerStash stash;
    stash.moveTo(QString("s0"), ComposerValue());
    for (int i = 0; i <= ComposerStash::kMaxKept; ++i) {
        // The text typed for s<i> is put away as s<i+1> comes on screen.
        stash.moveTo(QString("s%1").arg(i + 1), ComposerValue{QString("text %1").arg(i)});
    }
    EXPECT_EQ(stash.keptCount(), ComposerStash::kMaxKept);
    EXPECT_EQ(stash.moveTo(QString("s0"), ComposerValue())->text, "");  // the oldest is gone
    EXPECT_EQ(stash.moveTo(QString("s1"), ComposerValue())->text, "text 1");
}
