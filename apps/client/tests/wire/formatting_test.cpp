#include "wire/formatting.h"

#include <gtest/gtest.h>

#include "corvane/testing/print_qstring.h"
#include "locale/time_zone.h"

using namespace corvane;
using namespace std::chrono_literals;
using json = nlohmann::ordered_json;

TEST(FormatDuration, HoursMinutesOrSeconds) {
    struct Case {
        std::chrono::microseconds duration;
        const char* text;
    } cases[] = {
        {-1us, ""},
        {0us, "0 s"},
        {999'999us, "0 s"},
        {59s, "59 s"},
        {60s, "1 min"},
        {61s, "1 min 1 s"},
        {59min + 59s, "59 min 59 s"},
        {1h, "1 h"},
        {1h + 59s, "1 h"},
        {3661s, "1 h 1 min"},
        {25h + 30min + 10s, "25 h 30 min"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.duration.count());
        EXPECT_EQ(formatDuration(c.duration), c.text);
    }
}

namespace {

class FormatSessionTime : public ::testing::Test {
protected:
    void SetUp() override { setTimeZone("UTC"); }
    void TearDown() override { setTimeZone("auto"); }
};

}  // namespace

TEST_F(FormatSessionTime, MomentsInTheChosenZone) {
    struct Case {
        json value;
        QString text;
    } cases[] = {
        {"2024-03-05T00:07:09Z", "3/5/2024, 12:07:09 AM"},
        {"2024-03-05T00:07:09.123456Z", "3/5/2024, 12:07:09 AM"},
        {"2024-03-05T11:59:59+00:00", "3/5/2024, 11:59:59 AM"},
        {"2024-03-05T12:00:00Z", "3/5/2024, 12:00:00 PM"},
        {"2024-12-31T23:05:01Z", "12/31/2024, 11:05:01 PM"},
        {"2024-03-05T01:30:00+05:30", "3/4/2024, 8:00:00 PM"},
        {"", QStringLiteral(u"—")},
        {"yesterday", QStringLiteral(u"—")},
        {"2024-13-05T00:07:09Z", QStringLiteral(u"—")},
        {1709597229, QStringLiteral(u"—")},
        {nullptr, QStringLiteral(u"—")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.dump());
        EXPECT_EQ(formatSessionTime(c.value), c.text);
    }
    setTimeZone("Asia/Kolkata");
    EXPECT_EQ(formatSessionTime("2024-03-05T00:07:09Z"), "3/5/2024, 5:37:09 AM");
}

// The lists show moments to the minute, never with seconds.
TEST_F(FormatSessionTime, ListsShowTheMinuteWithoutSeconds) {
    struct Case {
        json value;
        QString text;
    } cases[] = {
        {"2024-03-05T00:07:09Z", "3/5/2024, 12:07 AM"},
        {"2024-03-05T10:00:00Z", "3/5/2024, 10:00 AM"},
        {"2024-03-05T11:59:59.900Z", "3/5/2024, 11:59 AM"},
        {"2024-12-31T23:05:01Z", "12/31/2024, 11:05 PM"},
        {"2024-03-05T01:30:00+05:30", "3/4/2024, 8:00 PM"},
        {"", QStringLiteral(u"—")},
        {"yesterday", QStringLiteral(u"—")},
        {1709597229, QStringLiteral(u"—")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.dump());
        EXPECT_EQ(formatListTime(c.value), c.text);
    }
    setTimeZone("Asia/Kolkata");
    EXPECT_EQ(formatListTime("2024-03-05T00:07:09Z"), "3/5/2024, 5:37 AM");
}
