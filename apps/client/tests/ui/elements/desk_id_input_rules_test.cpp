// What a desk-ID field shows after each edit, and where its caret stands.
#include <gtest/gtest.h>

#include "corvane/testing/print_qstring.h"
#include "ui/elements/desk_id_input.h"

using namespace corvane::ui;

TEST(DeskIdGroups, PutsASpaceBeforeEveryThirdCharacter) {
    EXPECT_EQ(formatDeskIdGroups("123456789"), "123 456 789");
    EXPECT_EQ(formatDeskIdGroups("1234"), "123 4");
    EXPECT_EQ(formatDeskIdGroups("1234567"), "123 456 7");
    EXPECT_EQ(formatDeskIdGroups("abcdef"), "abc def");
    EXPECT_EQ(formatDeskIdGroups(""), "");
}

TEST(DeskIdEdit, GroupsDigitsAndKeepsTheCaretAfterItsDigit) {
    const struct {
        const char* name;
        FieldValue before;
        FieldValue after;
        FieldValue shown;
    } cases[] = {
        {"typing the fourth digit", {"123", 3}, {"1234", 4}, {"123 4", 5}},
        {"a tenth digit is dropped", {"123 456 789", 11}, {"123 456 7890", 12}, {"123 456 789", 11}},
        {"paste with dashes", {"", 0}, {"12-34 56", 8}, {"123 456", 7}},
        {"letters are dropped", {"12", 2}, {"12a", 3}, {"12", 2}},
        {"backspace on the group space takes the digit before it",
         {"123 456", 4},
         {"123456", 3},
         {"124 56", 2}},
        {"delete on the group space takes the digit before it", {"123 456", 3}, {"123456", 3}, {"124 56", 2}},
        {"backspace on a digit", {"123 456", 7}, {"123 45", 6}, {"123 45", 6}},
        {"caret before the first digit", {"123", 3}, {"9123", 1}, {"912 3", 1}},
        {"caret after a third digit stands before the space", {"12 456", 2}, {"123 456", 3}, {"123 456", 3}},
        {"invalid selection puts the caret at the end", {"", 0}, {"1234", -1}, {"123 4", 5}},
        {"caret beyond the text is clamped", {"", 0}, {"12", 40}, {"12", 2}},
        {"everything deleted", {"1", 1}, {"", 0}, {"", 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatDeskIdEdit(c.before, c.after), c.shown)
            << c.name << ": got \"" << formatDeskIdEdit(c.before, c.after).text.toStdString() << "\" caret "
            << formatDeskIdEdit(c.before, c.after).caret;
    }
}

TEST(DeskIdEdit, TypingTenDigitsOneByOneShowsNineInGroups) {
    FieldValue shown;
    shown.caret = 0;
    for (const char digit : std::string("1234567890")) {
        shown = formatDeskIdEdit(shown, {shown.text + QLatin1Char(digit), int(shown.text.size()) + 1});
    }
    EXPECT_EQ(shown.text, "123 456 789");
    EXPECT_EQ(shown.caret, 11);
}
