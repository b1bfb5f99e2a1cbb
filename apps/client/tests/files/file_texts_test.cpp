// The sentences of file transfer and the sending side's rules: queue intake, pause, busy delays,
// and which of two crossing offers goes first.
#include <gtest/gtest.h>

#include <cerrno>

#include "corvane/testing/print_qstring.h"
#include "files/file_texts.h"
#include "files/send_rules.h"

using namespace corvane::files;

TEST(TransferTexts, ProgressAndPercent) {
    EXPECT_EQ(transferPercent(0, 0), 100);
    EXPECT_EQ(transferPercent(5, -1), 100);
    EXPECT_EQ(transferPercent(1, 3), 33);
    EXPECT_EQ(transferPercent(7, 5), 100);
    EXPECT_EQ(transferProgress(0, "a.bin", false, 2 * 1024 * 1024), "Receiving a.bin · 0% of 2.0 MiB");
    EXPECT_EQ(transferProgress(512, "a.bin", true, 1024), "Sending a.bin · 50% of 1.0 KiB");
    EXPECT_EQ(
        keptFileBlocksOffer(std::nullopt, "b.txt", "a.txt"),
        "The other device wanted to send b.txt. Save or discard a.txt first, then ask for b.txt again.");
    EXPECT_EQ(keptFileBlocksOffer(QString("  Laptop "), "b", "a"),
              "Laptop wanted to send b. Save or discard a first, then ask for b again.");
}

TEST(TransferTexts, TheSendersReadingOfAnswers) {
    const std::optional<QString> none;
    const std::optional<QString> peer = QString("Office PC");
    const std::pair<QString, QString> refusals[] = {
        {"busy", "Office PC is busy with another transfer. Try again when it finishes."},
        {"too_large", "The file is too large for Office PC."},
        {"not_allowed", "File transfers to Office PC aren't allowed."},
        {"failed", "Office PC could not save the file."},
        {"declined", "Office PC declined the file."},
        {"whatever", "Office PC declined the file."},
    };
    for (const auto& [reason, text] : refusals) {
        EXPECT_EQ(fileRefusedMessage(reason, peer), text) << reason.toStdString();
    }
    EXPECT_EQ(fileRefusedMessage("too_large", none), "The file is too large for the other device.");
    EXPECT_EQ(fileFailedMessage("File NOT SAVED", peer), "Delivered, not saved");
    EXPECT_EQ(fileFailedMessage("Integrity mismatch", peer),
              "Office PC received a damaged copy and discarded it. Send it again.");
    EXPECT_EQ(fileFailedMessage("Checksum mismatch", none),
              "The other device received a damaged copy and discarded it. Send it again.");
    EXPECT_EQ(fileFailedMessage("Could not save the file", peer), "Office PC could not save the file.");
    EXPECT_EQ(deliveredToDownloads(none), "Delivered to the other device's Downloads");
    EXPECT_EQ(busyWaitText(peer, "a.txt"),
              "Office PC is busy with another transfer. a.txt is offered again when it is free.");
    EXPECT_EQ(stayedBusyText(none, 3), "The other device stayed busy. 3 files were not sent.");
    EXPECT_EQ(notSentText(1), "1 file was not sent.");
    EXPECT_EQ(queuedFilesText(1), "1 more file waiting");
    EXPECT_EQ(queuedFilesText(4), "4 more files waiting");
}

TEST(TransferTexts, FileSystemFailuresSayWhy) {
    EXPECT_EQ(fileReadMessage(ENOENT, "a.txt"), "a.txt no longer exists. Choose the file again.");
    EXPECT_EQ(fileReadMessage(EACCES, "a.txt"), "Corvane can't read a.txt: permission denied.");
    EXPECT_EQ(fileReadMessage(EPERM, "a.txt"), "Corvane can't read a.txt: permission denied.");
    EXPECT_EQ(fileReadMessage(EIO, "a.txt"), "Corvane can't read a.txt.");
    const std::pair<int, QString> reasons[] = {
        {EACCES, "permission denied"},
        {EPERM, "permission denied"},
        {ENOSPC, "the disk is full"},
        {EROFS, "the disk is read-only"},
        {ENOENT, "that folder no longer exists"},
        {ENOTDIR, "the file could not be written"},
    };
    for (const auto& [code, reason] : reasons) {
        EXPECT_EQ(fileSaveMessage(code, "a.txt", "/home/me/Downloads/a.txt", "Choose where to save it."),
                  "Could not save a.txt in “Downloads”: " + reason + ". Choose where to save it.");
    }
    EXPECT_EQ(fileSaveMessage(ENOSPC, "a", "a", "It was discarded."),
              "Could not save a there: the disk is full. It was discarded.");
    EXPECT_EQ(savedToDownloadsText("a.txt", "Downloads"), "Saved a.txt to Downloads; SHA-256 verified");
    EXPECT_EQ(keptFileMessage("a"), "a is verified but not saved yet. It is kept until the session ends.");
    EXPECT_EQ(fileDiscardedMessage("a"),
              "a was received but not saved; it was discarded when the session ended.");
}

TEST(SendRules, BusyRetriesGrowAndSpread) {
    const std::pair<int, int> delays[] = {{0, 3000},  {1, 4500},  {2, 6750},
                                          {3, 10125}, {4, 15000}, {9, 15000}};
    for (const auto& [attempts, delay] : delays) {
        EXPECT_EQ(busyRetryDelay(attempts, 1.0), delay) << attempts;
    }
    EXPECT_EQ(busyRetryDelay(0, 0.85), 2550);
    EXPECT_EQ(busyRetryDelay(4, 1.15), 17250);
    EXPECT_EQ(busyRetryDelay(-3, 1.0), 3000);
}

TEST(SendRules, TheQueueTakesAtMostTwentyFiles) {
    struct Case {
        int picked, queued;
        bool idle;
        bool offerNow;
        int joined, leftOver;
    };
    const Case cases[] = {
        {25, 0, true, true, 20, 4},  {5, 18, false, false, 2, 3}, {1, 0, true, true, 0, 0},
        {1, 20, false, false, 0, 1}, {0, 0, true, false, 0, 0},   {3, 0, false, false, 3, 0},
        {21, 0, true, true, 20, 0},
    };
    for (const Case& c : cases) {
        const QueueIntake intake = planIntake(c.picked, c.queued, c.idle);
        EXPECT_EQ(intake.offerFirstNow, c.offerNow) << c.picked << "/" << c.queued;
        EXPECT_EQ(intake.queued, c.joined) << c.picked << "/" << c.queued;
        EXPECT_EQ(intake.leftOver, c.leftOver) << c.picked << "/" << c.queued;
    }
}

TEST(SendRules, AKeptFilePausesTheQueueAndCrossingOffersResolve) {
    EXPECT_TRUE(pausesQueue(true, false, 1));
    EXPECT_FALSE(pausesQueue(true, true, 1));   // saved into Downloads: the next goes at once
    EXPECT_FALSE(pausesQueue(true, false, 0));  // nothing waits
    EXPECT_FALSE(pausesQueue(false, false, 2));
    // Exactly one of two crossing offers gives way.
    const QString a = "1b4e28ba-2fa1-41d2-883f-0016d3cca427";
    const QString b = "9c5b94b1-35ad-49bb-b118-8e8fc24abf80";
    EXPECT_NE(givesWayTo(a, b), givesWayTo(b, a));
}
