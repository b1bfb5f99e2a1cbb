// Kept chat in a temporary folder: the file's header, entries in order with further lines
// indented, the partner's name cleaned; the limits of 5000 messages and 5 MiB with their one
// closing line; a taken name is never reused and a new folder starts a new file; a folder that
// cannot be made fails that append while later ones are tried again; transcripts readable by the
// user alone; and which chat entries are new for the keeper.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "chat/transcript_writer.h"
#include "files/capture_names.h"
#include "files/disk_files.h"
#include "files/file_error.h"
#include "locale/time_zone.h"
#include "ui/chat/chat_keeper.h"

using namespace corvane;

namespace {

const QDateTime kSessionStart(QDate(2026, 3, 5), QTime(13, 7, 0));

TranscriptMessage message(const QString& text, bool mine = false, const QString& session = "s1") {
    TranscriptMessage m;
    m.sessionId = session;
    m.peerName = "Office PC";
    m.peerDeskId = "123 456 789";
    m.sessionStart = kSessionStart;
    m.mine = mine;
    m.at = kSessionStart.addSecs(60);
    m.text = text;
    return m;
}

QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

QStringList linesOf(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    EXPECT_EQ(lines.takeLast(), "");  // every line ends in a line feed
    return lines;
}

}  // namespace

TEST(ChatKeeping, AFileHoldsTheHeaderAndEveryMessageInOrder) {
    QTemporaryDir dir;
    const QString folder = dir.filePath("Corvane chats");  // made by the writer
    TranscriptWriter writer(folder);
    writer.append(message("Hello", true));
    writer.append(message("first\r\nsecond\u2028third"));
    writer.append(message("  spaced\tout  \u202Eend", true));
    const QStringList names = filesIn(folder);
    ASSERT_EQ(names, QStringList{files::captureFileName("chat", "Office PC", kSessionStart)});
    const QString at = "[" + dateTimeText(kSessionStart.addSecs(60)) + "] ";
    EXPECT_EQ(linesOf(folder + "/" + names[0]),
              (QStringList{"Session with Office PC (123 456 789) · " + dateTimeText(kSessionStart),
                           at + "[me] Hello", at + "[peer: Office PC] first", "    second", "    third",
                           at + "[me] " + files::transcriptLine("  spaced\tout  \u202Eend")}));

    // A partner without a usable name.
    TranscriptMessage nameless = message("hi", false, "s2");
    nameless.peerName = "\n\t ";
    nameless.peerDeskId.clear();
    writer.append(nameless);
    const QString other = filesIn(folder).filter("the other desk").value(0);
    ASSERT_FALSE(other.isEmpty()) << filesIn(folder).join(", ").toStdString();
    EXPECT_EQ(linesOf(folder + "/" + other),
              (QStringList{"Session with the other desk · " + dateTimeText(kSessionStart),
                           at + "[peer: the other desk] hi"}));
}

TEST(ChatKeeping, PastTheLimitsOneClosingLineEndsTheFile) {
    const QString closing = transcriptClosingLine().chopped(1);
    struct Case {
        const char* what;
        std::function<void(TranscriptWriter&)> fill;
        int entries;
    };
    const Case cases[] = {
        {"5000 messages",
         [](TranscriptWriter& w) {
             for (int i = 0; i < TranscriptWriter::kMaxMessages; ++i) {
                 w.append(message("m"));
             }
         },
         TranscriptWriter::kMaxMessages},
        {"5 MiB of entries",
         [](TranscriptWriter& w) {
             // An entry's line is its prefix and text; fill to exactly the limit.
             const qsizetype prefix =
                 transcriptEntry("Office PC", true, kSessionStart.addSecs(60), "").toUtf8().size();
             w.append(message(QString(TranscriptWriter::kMaxBytes - prefix, 'x'), true));
         },
         1},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        TranscriptWriter writer(dir.path());
        c.fill(writer);
        writer.append(message("one too many"));
        writer.append(message("dropped"));
        const QStringList lines = linesOf(dir.filePath(filesIn(dir.path()).value(0)));
        ASSERT_EQ(lines.size(), 1 + c.entries + 1) << c.what;
        EXPECT_EQ(lines.last(), closing) << c.what;
        EXPECT_FALSE(lines[lines.size() - 2].contains("one too many")) << c.what;
    }
}

TEST(ChatKeeping, NamesAreNeverReusedAndANewFolderStartsANewFile) {
    QTemporaryDir dir;
    const QString name = files::captureFileName("chat", "Office PC", kSessionStart);
    QFile taken(dir.filePath(name));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.write("someone else's\n");
    taken.close();

    TranscriptWriter first(dir.path());
    first.append(message("one"));
    const QString numbered = QString(name).replace(".txt", " (2).txt");
    EXPECT_EQ(filesIn(dir.path()).join(" | "), numbered + " | " + name);
    EXPECT_EQ(linesOf(dir.filePath(name)), QStringList{"someone else's"});
    EXPECT_EQ(linesOf(dir.filePath(numbered)).size(), 2);

    TranscriptWriter moved(dir.filePath("elsewhere"));
    moved.append(message("two"));
    EXPECT_EQ(linesOf(dir.filePath("elsewhere/" + name)).size(), 2);
    EXPECT_EQ(linesOf(dir.filePath(numbered)).size(), 2);
}

TEST(ChatKeeping, AFailedAppendIsReportedAndTheNextOneTriesAgain) {
    QTemporaryDir dir;
    const QString folder = dir.filePath("chats");
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TranscriptWriter writer(folder);
    EXPECT_THROW(writer.append(message("lost")), files::FileSystemError);
    ASSERT_TRUE(QFile::remove(folder));
    writer.append(message("kept"));
    const QStringList lines = linesOf(folder + "/" + filesIn(folder).value(0));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].endsWith("kept"));
}

TEST(ChatKeeping, TranscriptsAreTheUsersAloneWhileReceivedFilesKeepTheUsualMode) {
    auto modeOf = [](const QString& path) {
        struct stat info {};
        EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
        return info.st_mode & 07777;
    };
    const mode_t umaskBefore = ::umask(022);
    QTemporaryDir dir;
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const QString folder = dir.filePath("Corvane/chats");  // both made by the writer
    TranscriptWriter writer(folder);
    writer.append(message("private"));
    EXPECT_EQ(modeOf(dir.filePath("Corvane")), 0700u);
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_EQ(modeOf(folder + "/" + filesIn(folder).value(0)), 0600u);

    // A folder the person made stays as they made it; a received file is like any they save.
    TranscriptWriter inTheirFolder(dir.path());
    inTheirFolder.append(message("private", false, "s2"));
    EXPECT_EQ(modeOf(dir.path()), 0755u);
    EXPECT_EQ(modeOf(dir.filePath(filesIn(dir.path()).value(0))), 0600u);
    EXPECT_EQ(modeOf(files::writeNewFile(dir.path(), "received.txt", "bytes")), 0644u);
    ::umask(umaskBefore);
}

TEST(ChatKeeping, NewEntriesBeginAfterTheLastKeptOne) {
    auto entry = [](const QString& text, int second) {
        return ChatEntry{"Office PC", text, false, kSessionStart.addSecs(second)};
    };
    const QList<ChatEntry> list{entry("a", 1), entry("b", 2), entry("a", 3), entry("c", 4)};
    struct Case {
        const char* what;
        std::optional<ChatEntry> kept;
        qsizetype first;
    };
    const Case cases[] = {
        {"nothing kept yet", std::nullopt, 0},
        {"kept up to the last", entry("c", 4), 4},
        {"kept the second", entry("b", 2), 2},
        {"the same text later is another entry", entry("a", 3), 3},
        {"the kept entry left the full list", entry("z", 0), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ui::firstNewEntry(list, c.kept), c.first) << c.what;
    }
}
