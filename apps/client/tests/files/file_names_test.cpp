// File names: what a peer may offer, what looks like a program, and what a received file is called
// on disk.
#include <gtest/gtest.h>

#include <QList>

#include "corvane/testing/print_qstring.h"
#include "files/file_names.h"

using namespace corvane::files;

namespace {

struct NameCase {
    QString given;
    QString expected;
};

}  // namespace

TEST(SafeFileName, KeepsOnlyTheNameWithoutFoldersOrInvisibleCharacters) {
    const NameCase cases[] = {
        {"report.pdf", "report.pdf"},
        {"..\\..\\report.pdf", "report.pdf"},
        {"a/b/report.pdf", "report.pdf"},
        {"../../x", "x"},
        {"/etc/passwd", "passwd"},
        {"  spaced name.txt  ", "spaced name.txt"},
        {QString::fromUtf8("\x01\x02\x7f"), "download"},              // only control characters
        {QString::fromUtf8("re\u200bport\u2028.txt"), "report.txt"},  // format character and line separator
        {"", "download"},
        {"folder/", "download"},
        {"..", ".."},  // refused by the offer check, not renamed
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(safeFileName(c.given), c.expected) << c.given.toStdString();
    }
    EXPECT_EQ(safeFileName(QString(300, QChar('a'))).size(), 255);
    // 255 code points, not UTF-16 units: a character outside the basic plane counts once.
    const QString emoji = QString::fromUtf8("\U0001F600");
    const QString cut = safeFileName(emoji.repeated(300));
    EXPECT_EQ(cut.toUcs4().size(), 255);
}

TEST(ProgramFile, RecognisesLaunchablesOfEitherKindOfDesk) {
    const std::pair<QString, bool> cases[] = {
        {"setup.EXE", true},       {"notes.txt.lnk", true},    {"run.ps1 ", true},
        {"tool.library-ms", true}, {"archive.exe.zip", false}, {"readme", false},
        {"file.", false},          {"report.pdf", false},      {"script.sh", true},
        {"App.AppImage", true},    {"installer.run", true},    {"tool.py", true},
        {"tool.pl", true},         {"package.deb", true},      {"launcher.desktop", true},
        {"photo.jpg", false},      {"setup.exe. . ", true},
    };
    for (const auto& [name, program] : cases) {
        EXPECT_EQ(programFile(name), program) << name.toStdString();
    }
    EXPECT_EQ(programWarning("run.sh"),
              "run.sh is a program, script or shortcut. Accept it only if you expected it.");
}

TEST(WindowsFileName, RefusesReservedNamesSignsAndTrailingDots) {
    const NameCase cases[] = {
        {"con.txt", "_con.txt"},
        {"Aux", "_Aux"},
        {QString::fromUtf8("LPT\u00b9.log"), QString::fromUtf8("_LPT\u00b9.log")},
        {"com7 .txt", "_com7 .txt"},
        {"nul.", "_nul"},
        {"CONIN$", "_CONIN$"},
        {"console.txt", "console.txt"},
        {"com10.txt", "com10.txt"},
        {"a<b>c:d\"e/f\\g|h?i*j", "a_b_c_d_e_f_g_h_i_j"},
        {"???", "___"},
        {"tab\there", "tab_here"},
        {QString::fromUtf8("nul\x01"), "nul_"},
        {". . .", "download"},
        {"..", "download"},
        {".", "download"},
        {"report.pdf", "report.pdf"},
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(windowsFileName(c.given), c.expected) << c.given.toStdString();
    }
    // A name this system could not create (over 255 bytes) is shortened, keeping its extension.
    const QString long_ = windowsFileName(QString(300, QChar(0x00e9)) + ".txt");
    EXPECT_LE(long_.toUtf8().size(), 255);
    EXPECT_TRUE(long_.endsWith(".txt"));
}

TEST(NumberedName, SplitsAtTheLastDotAndFitsTheLimit) {
    EXPECT_EQ(numberedName(splitName("report.pdf"), 2), "report (2).pdf");
    EXPECT_EQ(numberedName(splitName(".profile"), 1), ".profile (1)");
    EXPECT_EQ(numberedName(splitName("archive.tar.gz"), 3), "archive.tar (3).gz");
    EXPECT_EQ(numberedName(splitName("notes"), 1), "notes (1)");
    const QString longName = numberedName(splitName(QString(255, QChar('a')) + ".txt"), 999);
    EXPECT_EQ(longName.toUtf8().size(), 255);
    EXPECT_TRUE(longName.endsWith(" (999).txt"));
}
