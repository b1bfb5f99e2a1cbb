#include "corvane/json/strict.h"

#include <gtest/gtest.h>

using namespace corvane::json;

TEST(JsonStrict, ParseRejectsOversizeAndSyntaxErrors) {
    EXPECT_TRUE(parse(R"({"a":1})", 7));
    EXPECT_FALSE(parse(R"({"a":1})", 6));
    EXPECT_FALSE(parse(R"({"a":)", 100));
    EXPECT_FALSE(parse("", 100));
}

TEST(JsonStrict, IntegerIsNeitherRealNorBooleanNorText) {
    const Json v = Json::parse(
        R"({"i":7,"neg":-3,"real":1.0,"flag":true,"text":"7","big":18446744073709551615,"null":null})");
    EXPECT_EQ(integer(v, "i"), 7);
    EXPECT_EQ(integer(v, "neg"), -3);
    for (const char* key : {"real", "flag", "text", "big", "null", "missing"}) {
        EXPECT_FALSE(integer(v, key)) << key;
    }
    EXPECT_EQ(number(v, "real"), 1.0);
    EXPECT_EQ(number(v, "i"), 7.0);
    EXPECT_FALSE(number(v, "flag"));
    EXPECT_EQ(boolean(v, "flag"), true);
    EXPECT_FALSE(boolean(v, "i"));
}

TEST(JsonStrict, TextLimitCountsUtf16Units) {
    // "é" is one unit, "😀" (beyond U+FFFF) two.
    const Json v = Json::parse(R"({"ascii":"abcd","accent":"éé","emoji":"😀😀","n":4})");
    struct Case {
        const char* key;
        std::size_t limit;
        bool accepted;
    } cases[] = {{"ascii", 4, true}, {"ascii", 3, false}, {"accent", 2, true},
                 {"emoji", 4, true}, {"emoji", 3, false}, {"n", 10, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(text(v, c.key, c.limit).has_value(), c.accepted) << c.key << " " << c.limit;
    }
}

TEST(JsonStrict, MembersOfNonObjectsAreAbsent) {
    const Json array = Json::array({1, 2});
    EXPECT_EQ(member(array, "a"), nullptr);
    const Json v = Json::parse(R"({"o":{"x":1},"a":[1]})");
    EXPECT_NE(object(v, "o"), nullptr);
    EXPECT_EQ(object(v, "a"), nullptr);
}
