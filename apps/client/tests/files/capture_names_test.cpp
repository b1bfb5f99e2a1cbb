// Capture file names and transcript lines.
#include <gtest/gtest.h>

#include <QTimeZone>

#include "corvane/testing/print_qstring.h"
#include "files/capture_names.h"
#include "locale/time_zone.h"

using namespace corvane::files;

namespace {

const QDateTime kShot(QDate(2024, 3, 5), QTime(7, 8, 9), QTimeZone::utc());

}  // namespace

TEST(CaptureFileName, CleansAndCutsTheLabel) {
    corvane::setTimeZone("UTC");
    const std::pair<QString, QString> cases[] = {
        {"Office PC", "Corvane Office PC 2024-03-05 07-08-09.png"},
        {"", "Corvane 2024-03-05 07-08-09.png"},
        {"a<b>:c\"/\\|?*", "Corvane abc 2024-03-05 07-08-09.png"},
        {"  many   \t blanks ", "Corvane many blanks 2024-03-05 07-08-09.png"},
        {QString::fromUtf8("\u202eevil\u2066"), "Corvane evil 2024-03-05 07-08-09.png"},
        {QString(58, 'x') + "..  y", "Corvane " + QString(58, 'x') + " 2024-03-05 07-08-09.png"},
    };
    for (const auto& [label, name] : cases) {
        EXPECT_EQ(captureFileName("screenshot", label, kShot), name) << label.toStdString();
    }
    EXPECT_TRUE(captureFileName("chat", "x", kShot).endsWith(".txt"));
    EXPECT_TRUE(captureFileName("recording", "x", kShot).endsWith(".webm"));
    // A cut never leaves half of a character outside the basic plane.
    const QString label = QString(59, 'a') + QString::fromUtf8("\U0001F600");
    EXPECT_EQ(captureFileName("screenshot", label, kShot),
              "Corvane " + QString(59, 'a') + " 2024-03-05 07-08-09.png");
}

TEST(TranscriptNames, NamesAndLinesStayOnOneLineWithoutHiddenCharacters) {
    EXPECT_EQ(transcriptName(QString::fromUtf8("[Laptop]\n\u2028 bob")), "Laptop bob");
    EXPECT_EQ(transcriptName(QString(100, 'n')).size(), 80);
    EXPECT_EQ(transcriptLine(QString::fromUtf8("a\tb\x01\u202ec")), QString::fromUtf8("a\tb\uFFFD\uFFFDc"));
    EXPECT_EQ(transcriptLine("a" + QString(9, ' ') + "b" + QString(8, ' ') + "c"),
              "a b" + QString(8, ' ') + "c");
    EXPECT_EQ(QString("one\r\ntwo\rthree\nfour\u2029five").split(lineBreaks()),
              (QStringList{"one", "two", "three", "four", "five"}));
}
