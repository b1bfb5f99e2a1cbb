#include "locale/language.h"

#include <gtest/gtest.h>
#include <QRegularExpression>
#include <QSet>

#include "locale/hindi_table.h"

using namespace corvane;

namespace {

class LanguageTest : public ::testing::Test {
protected:
    void TearDown() override { setAppLanguage("en"); }
};

QSet<QString> placeholders(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("\\{(\\w+)\\}"));
    QSet<QString> names;
    for (auto it = pattern.globalMatch(text); it.hasNext();) {
        names.insert(it.next().captured(1));
    }
    return names;
}

}  // namespace

TEST_F(LanguageTest, OnlySupportedCodesBecomeTheAppLanguage) {
    setAppLanguage("hi");
    EXPECT_EQ(appLanguage(), "hi");
    setAppLanguage("de");
    EXPECT_EQ(appLanguage(), "en");
}

TEST_F(LanguageTest, TrFillsKnownPlaceholdersAndLeavesTheRest) {
    struct Case {
        const char* language;
        const char* text;
        QVariantMap params;
        const char16_t* expected;
    } cases[] = {
        {"en", "Desk ID: {id}", {{"name", "x"}}, u"Desk ID: {id}"},
        {"en", "Desk ID: {id}", {{"id", "123 456 789"}}, u"Desk ID: 123 456 789"},
        {"hi", "Answer within {time}.", {{"time", "30 s"}}, u"30 s के अंदर जवाब दें।"},
        {"hi", " at {host}", {{"host", "example.org"}}, u" (example.org)"},
        {"en", "{a}{b}{a}", {{"a", 1}, {"b", "{a}"}}, u"1{a}1"},  // values are not expanded again
        {"en", "No entry: {x}", {}, u"No entry: {x}"},
    };
    for (const auto& c : cases) {
        setAppLanguage(c.language);
        EXPECT_EQ(tr(c.text, c.params), QString::fromUtf16(c.expected)) << c.text;
    }
}

TEST_F(LanguageTest, TrWithoutParamsKeepsPlaceholders) {
    setAppLanguage("hi");
    EXPECT_EQ(tr("Answer within {time}."), QString::fromUtf16(u"{time} के अंदर जवाब दें।"));
    EXPECT_EQ(tr("Home"), QString::fromUtf16(u"होम"));
}

TEST_F(LanguageTest, MissingOrEmptyEntriesStayEnglish) {
    EXPECT_EQ(lookup("hi", "A text nobody translated"), "A text nobody translated");
    EXPECT_EQ(lookup("en", "Home"), "Home");
    // An entry the table holds but left empty is shown in English.
    auto& table = const_cast<QHash<QString, QString>&>(shell::hindiTable());
    const QString saved = table.value("Home");
    table["Home"] = QString();
    EXPECT_EQ(lookup("hi", "Home"), "Home");
    table["Home"] = saved;
}

TEST_F(LanguageTest, EveryTranslationKeepsItsPlaceholders) {
    const auto& table = shell::hindiTable();
    EXPECT_EQ(table.size(), 135);
    for (auto it = table.constBegin(); it != table.constEnd(); ++it) {
        EXPECT_FALSE(it.value().isEmpty()) << it.key().toStdString();
        EXPECT_EQ(placeholders(it.key()), placeholders(it.value())) << it.key().toStdString();
    }
}
