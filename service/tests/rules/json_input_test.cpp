#include <gtest/gtest.h>

#include "protocol/json_input.h"

using namespace corvane::service;

TEST(JsonInput, CountsNestingOutsideStrings) {
    const struct {
        std::string text;
        int depth;
    } cases[] = {
        {"1", 0},
        {"{}", 1},
        {R"({"a":[{"b":[]}]})", 4},
        {R"({"a":"[[[[{{{{"})", 1},
        {R"({"a":"\"[[[["})", 1},
        {R"([[],[],[[]]])", 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(jsonNesting(c.text, 100), c.depth) << c.text;
    }
}

TEST(JsonInput, RefusesTooDeepTooLargeAndBrokenInput) {
    const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    EXPECT_TRUE(parseInput(nested(kMaxJsonNesting), 1000));
    EXPECT_FALSE(parseInput(nested(kMaxJsonNesting + 1), 1000));
    EXPECT_FALSE(parseInput(nested(100'000), 1'000'000));
    EXPECT_FALSE(parseInput(R"({"a":1})", 6));
    EXPECT_FALSE(parseInput(R"({"a":)", 100));
    EXPECT_EQ(parseInput(R"({"a":"]]]"})", 100), corvane::json::Json({{"a", "]]]"}}));
}
