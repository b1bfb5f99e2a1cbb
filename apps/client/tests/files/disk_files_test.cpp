// Writing received files: unique names made by exclusive creation, links counted as taken, and
// nothing ever written outside the folder.
#include <gtest/gtest.h>

#include <sys/xattr.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/errors.h"
#include "corvane/testing/print_qstring.h"
#include "files/disk_files.h"
#include "files/file_error.h"

using namespace corvane;
using namespace corvane::files;

namespace {

QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void put(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

}  // namespace

TEST(WriteNewFile, NumbersTakenNamesWithoutReplacingAnything) {
    QTemporaryDir dir;
    put(dir.filePath("report.pdf"), "old");
    put(dir.filePath("report (1).pdf"), "older");
    EXPECT_EQ(writeNewFile(dir.path(), "report.pdf", "new"), dir.filePath("report (2).pdf"));
    EXPECT_EQ(contentOf(dir.filePath("report.pdf")), "old");
    EXPECT_EQ(contentOf(dir.filePath("report (1).pdf")), "older");
    EXPECT_EQ(contentOf(dir.filePath("report (2).pdf")), "new");

    put(dir.filePath(".profile"), "x");
    EXPECT_EQ(writeNewFile(dir.path(), ".profile", "y"), dir.filePath(".profile (1)"));
    EXPECT_EQ(writeNewFile(dir.path(), "con.txt", ""), dir.filePath("_con.txt"));
    EXPECT_EQ(contentOf(dir.filePath("_con.txt")), "");
}

TEST(WriteNewFile, ALinkCountsAsTakenEvenWhenItPointsNowhere) {
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath("victim.txt");
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(),
                        QFile::encodeName(dir.filePath("a.txt")).constData()),
              0);
    EXPECT_TRUE(taken(dir.filePath("a.txt")));
    EXPECT_EQ(writeNewFile(dir.path(), "a.txt", "data"), dir.filePath("a (1).txt"));
    EXPECT_FALSE(QFile::exists(target));  // nothing went through the link
}

TEST(WriteNewFile, StaysInsideItsFolderWhateverTheName) {
    QTemporaryDir root;
    ASSERT_TRUE(QDir(root.path()).mkdir("Downloads"));
    const QString folder = root.filePath("Downloads");
    const QString hostile[] = {"../escape.txt", "..",          ".",         "a/../../b",
                               "/etc/x",        "sub/dir.txt", "..\\up.txt"};
    for (const QString& name : hostile) {
        const QString path = writeNewFile(folder, name, "x");
        EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(folder).absoluteFilePath()) << name.toStdString();
    }
    EXPECT_EQ(QDir(root.path()).entryList(QDir::Files | QDir::NoDotAndDotDot).size(), 0);
}

TEST(WriteNewFile, GivesUpAfterNineHundredNinetyNine) {
    QTemporaryDir dir;
    put(dir.filePath("a"), "");
    for (int i = 1; i <= 999; ++i) {
        put(dir.filePath(QString("a (%1)").arg(i)), "");
    }
    try {
        writeNewFile(dir.path(), "a", "x");
        FAIL() << "a name was found";
    } catch (const FileSystemError& error) {
        EXPECT_STREQ(error.what(), "No free file name");
    }
}

TEST(WriteUnique, CaptureFilesCountFromTwo) {
    QTemporaryDir dir;
    const QString folder = dir.filePath("Pictures/Corvane");
    EXPECT_EQ(writeUnique(folder, "Corvane shot.png", "1"), folder + "/Corvane shot.png");
    EXPECT_EQ(writeUnique(folder, "Corvane shot.png", "2"), folder + "/Corvane shot (2).png");
    EXPECT_EQ(contentOf(folder + "/Corvane shot.png"), "1");
}

TEST(SaveChosen, ReplacesOnlyWhatThePersonAgreedToReplace) {
    QTemporaryDir dir;
    const QString chosen = dir.filePath("report.pdf");
    EXPECT_EQ(saveChosen(chosen, "first", false), chosen);
    EXPECT_EQ(saveChosen(chosen, "second", false), dir.filePath("report (1).pdf"));
    EXPECT_EQ(contentOf(chosen), "first");
    EXPECT_EQ(saveChosen(chosen, "third", true), chosen);
    EXPECT_EQ(contentOf(chosen), "third");
    // A numbered name that appeared in the meantime is never truncated: creation is exclusive.
    put(dir.filePath("report (2).pdf"), "someone else's");
    EXPECT_EQ(saveChosen(chosen, "fourth", false), dir.filePath("report (3).pdf"));
    EXPECT_EQ(contentOf(dir.filePath("report (2).pdf")), "someone else's");
    // A link that points nowhere is taken too: nothing is written through it.
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath("planted.txt");
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(),
                        QFile::encodeName(dir.filePath("report (4).pdf")).constData()),
              0);
    EXPECT_EQ(saveChosen(chosen, "fifth", false), dir.filePath("report (5).pdf"));
    EXPECT_FALSE(QFile::exists(target));
}

// The mark is read back from a real file the way a desktop reads it; a link and a missing file
// are left alone.
TEST(MarkDownloaded, NamesWhereTheFileCameFromInItsExtendedAttribute) {
    QTemporaryDir dir;
    const QString path = dir.filePath("report.pdf");
    put(path, "data");
    const QString origin = QStringLiteral("https://app.example.org");
    ASSERT_TRUE(markDownloaded(path, origin));
    char value[256] = {};
    const ssize_t size =
        ::getxattr(QFile::encodeName(path).constData(), "user.xdg.origin.url", value, sizeof value);
    EXPECT_EQ(QByteArray(value, int(std::max<ssize_t>(size, 0))), origin.toUtf8());
    EXPECT_EQ(contentOf(path), "data");  // the bytes are untouched

    ASSERT_EQ(::symlink(QFile::encodeName(path).constData(),
                        QFile::encodeName(dir.filePath("link.pdf")).constData()),
              0);
    EXPECT_FALSE(markDownloaded(dir.filePath("link.pdf"), QStringLiteral("https://other.example")));
    EXPECT_FALSE(markDownloaded(dir.filePath("missing.pdf"), origin));
    EXPECT_FALSE(markDownloaded(path, QString()));
    const ssize_t again =
        ::getxattr(QFile::encodeName(path).constData(), "user.xdg.origin.url", value, sizeof value);
    EXPECT_EQ(QByteArray(value, int(std::max<ssize_t>(again, 0))), origin.toUtf8());
}
