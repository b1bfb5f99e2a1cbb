#include "locale/time_zone.h"

#include <gtest/gtest.h>
#include <QRegularExpression>
#include <QTimeZone>

using namespace corvane;

namespace {

class TimeZoneTest : public ::testing::Test {
protected:
    void SetUp() override { setTimeZone("UTC"); }
    void TearDown() override { setTimeZone("auto"); }
};

QDateTime utc(int y, int mo, int d, int h, int mi, int s = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), QTimeZone::utc());
}

}  // namespace

TEST_F(TimeZoneTest, ClockAndDateTexts) {
    struct Case {
        QDateTime moment;
        const char* clock;
    } cases[] = {{utc(2024, 3, 5, 12, 0), "12:00 PM"},
                 {utc(2024, 3, 5, 0, 0), "12:00 AM"},
                 {utc(2024, 3, 5, 9, 3), "9:03 AM"},
                 {utc(2024, 3, 5, 13, 7), "1:07 PM"},
                 {utc(2024, 3, 5, 0, 5), "12:05 AM"}};
    for (const auto& c : cases) {
        EXPECT_EQ(clockText(c.moment), c.clock);
    }
    EXPECT_EQ(dateTimeText(utc(2024, 3, 5, 13, 7)), "3/5/2024, 1:07 PM");
    EXPECT_EQ(fileStamp(utc(2024, 3, 5, 7, 8, 9)), "2024-03-05 07-08-09");
}

TEST_F(TimeZoneTest, ChosenZoneConvertsEveryText) {
    setTimeZone("Asia/Kolkata");
    EXPECT_EQ(clockText(utc(2024, 3, 5, 23, 0)), "4:30 AM");
    EXPECT_EQ(dateTimeText(utc(2024, 3, 5, 23, 0)), "3/6/2024, 4:30 AM");
}

TEST_F(TimeZoneTest, ValidZonesAndFallbackToLocalTime) {
    EXPECT_TRUE(validZone("auto"));
    EXPECT_TRUE(validZone("Europe/Berlin"));
    EXPECT_FALSE(validZone("Mars/Olympus_Mons"));
    EXPECT_FALSE(validZone(""));
    EXPECT_TRUE(validZone("UTC"));
    EXPECT_FALSE(validZone("UTC+05:00"));  // Qt's fixed offsets are no zones of the database
    setTimeZone("Mars/Olympus_Mons");
    const QDateTime moment = utc(2024, 7, 1, 10, 0);
    EXPECT_EQ(inZone(moment), moment.toLocalTime());
    EXPECT_EQ(inZone(moment).offsetFromUtc(), moment.toLocalTime().offsetFromUtc());
}

TEST_F(TimeZoneTest, ZoneLabels) {
    const QDateTime moment = utc(2024, 1, 15, 12, 0);
    struct Case {
        const char* zone;
        const char* label;
    } cases[] = {{"Asia/Kathmandu", "Asia/Kathmandu (UTC+5:45)"},
                 {"Pacific/Marquesas", "Pacific/Marquesas (UTC-9:30)"},
                 {"America/Sao_Paulo", "America/Sao_Paulo (UTC-3)"},
                 {"UTC", "UTC (UTC+0)"}};
    for (const auto& c : cases) {
        setTimeZone(c.zone);
        EXPECT_EQ(zoneLabel(moment), c.label);
    }
    setTimeZone("auto");
    const int offset = moment.toLocalTime().offsetFromUtc();
    if (offset == 0) {
        EXPECT_EQ(zoneLabel(moment), "UTC+0");  // the automatic zone carries no name
    } else {
        EXPECT_TRUE(zoneLabel(moment).startsWith("UTC"));
    }
}

TEST_F(TimeZoneTest, ZoneNamesStartWithUtcAndSkipEtc) {
    const QStringList& names = zoneNames();
    ASSERT_FALSE(names.isEmpty());
    EXPECT_EQ(names.first(), "UTC");
    EXPECT_EQ(names.count("UTC"), 1);
    EXPECT_TRUE(names.filter(QRegularExpression("^Etc/")).isEmpty());
    EXPECT_TRUE(names.filter(QRegularExpression("^UTC.")).isEmpty());
    EXPECT_TRUE(names.contains("Asia/Kolkata"));
    EXPECT_TRUE(std::is_sorted(names.begin() + 1, names.end()));
}
