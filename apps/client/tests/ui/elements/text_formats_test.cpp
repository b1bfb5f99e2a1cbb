// The shared short texts: remaining times, history state labels and code input.
#include "ui/elements/text_formats.h"

#include <gtest/gtest.h>

#include "corvane/testing/print_qstring.h"

using namespace corvane::ui;
using namespace std::chrono;

TEST(FormatClock, RoundsUpToWholeSecondsAndAddsHoursFromOneHourOn) {
    const struct {
        microseconds remaining;
        const char* shown;
    } cases[] = {
        {-seconds(5), "0:00"},
        {microseconds(0), "0:00"},
        {microseconds(999), "0:00"},  // cut to whole milliseconds first
        {milliseconds(1), "0:01"},
        {milliseconds(59001), "1:00"},
        {seconds(90), "1:30"},
        {seconds(600), "10:00"},
        {milliseconds(3599500), "1:00:00"},
        {seconds(3725), "1:02:05"},
        {hours(12) + seconds(1), "12:00:01"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatClock(c.remaining), QString::fromLatin1(c.shown)) << c.remaining.count() << " us";
    }
}

TEST(HistoryStateLabel, NamesKnownStatesAndSpellsOutOthers) {
    const struct {
        std::optional<QString> state;
        const char* label;
    } cases[] = {
        {QStringLiteral(" ended "), "Ended"},
        {QStringLiteral("rejected"), "Declined"},
        {QStringLiteral("connected"), "Live"},
        {QStringLiteral("accepted"), "Connecting"},
        {QStringLiteral("requested"), "Requested"},
        {std::nullopt, ""},
        {QStringLiteral("  "), ""},
        {QStringLiteral("host_busy"), "Host busy"},
        {QStringLiteral("timed_out_twice"), "Timed out twice"},
        {QStringLiteral("Ended"), "Ended"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(historyStateLabel(c.state), QString::fromLatin1(c.label))
            << c.state.value_or("(null)").toStdString();
    }
}

TEST(CodeInputFilter, KeepsTheFirstSixDigits) {
    EXPECT_EQ(codeInputFilter("12 34-56"), "123456");
    EXPECT_EQ(codeInputFilter("1234567"), "123456");
    EXPECT_EQ(codeInputFilter("abc"), "");
    EXPECT_EQ(codeInputFilter(QString::fromUtf16(u"١٢٣")), "");  // only ASCII digits count
}
