#include <gtest/gtest.h>

#include "protocol/text_rules.h"

using namespace corvane::service;

TEST(EmailRules, AcceptsOnlyWhatTheDeskAccepts) {
    const struct {
        std::string email;
        bool valid;
    } cases[] = {
        {"ann@example.com", true},
        {"a.b+c@sub.example.org", true},
        {"@example.com", false},
        {"ann@@example.com", false},
        {"ann@example", false},
        {"ann smith@example.com", false},
        {"ann@exa\tmple.com", false},
        {"", false},
        {std::string(243, 'a') + "@example.com", false},  // 255 bytes
        {std::string(242, 'a') + "@example.com", true},   // 254 bytes
    };
    for (const auto& c : cases) {
        EXPECT_EQ(validEmail(c.email), c.valid) << c.email;
    }
    EXPECT_EQ(normalizeEmail("  Ann@Example.COM "), "ann@example.com");
}

TEST(DeskNameRules, RefusesBlankLongAndDisguisingNames) {
    const struct {
        std::string name;
        bool valid;
    } cases[] = {
        {"Office PC", true},           {std::string(80, 'x'), true},
        {std::string(81, 'x'), false}, {"   ", false},
        {"two\nlines", false},         {"evil\u202Egnp.exe", false},  // right-to-left override
        {"isolate\u2066x", false},     {"c1\u0085control", false},
        {"Ünïcödé 办公室", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(validDeskName(c.name), c.valid) << c.name;
    }
}

TEST(IdentifierRules, DeskIdsReasonsAndUuids) {
    EXPECT_TRUE(isDeskId("123456789"));
    EXPECT_FALSE(isDeskId("12345678"));
    EXPECT_FALSE(isDeskId("123 456 789"));
    EXPECT_FALSE(isDeskId("12345678a"));

    EXPECT_TRUE(isReasonCode("host_stopped"));
    EXPECT_TRUE(isReasonCode("request_cancelled"));
    EXPECT_FALSE(isReasonCode("Host_stopped"));
    EXPECT_FALSE(isReasonCode("host__stopped"));
    EXPECT_FALSE(isReasonCode("going to lunch"));
    EXPECT_FALSE(isReasonCode(std::string(65, 'a')));

    EXPECT_TRUE(isUuid("0f8fad5b-d9cb-469f-a165-70867728950e"));
    EXPECT_TRUE(isUuid("0F8FAD5B-D9CB-469F-A165-70867728950E"));
    EXPECT_FALSE(isUuid("0f8fad5b-d9cb-469f-a165-70867728950"));
    EXPECT_FALSE(isUuid("../devices/me/wol-00000000000000000"));
}
