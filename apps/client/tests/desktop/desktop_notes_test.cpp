// The main window's desktop notes against a stand-in runner on the attention channel: which notes
// a change of the clients raises while the window is not in front, when they are taken back and
// when the window stops asking for attention, and what clicks on them give.
#include <gtest/gtest.h>

#include <QStringList>

#include "corvane/testing/print_qstring.h"
#include "desktop/desktop_notes.h"

namespace corvane {
namespace {

class DesktopNotesTest : public ::testing::Test {
protected:
    DesktopNotesTest() {
        channel.setRunnerHandler([this](const QString& method, const QVariant& arguments) {
            QString line = method;
            if (arguments.typeId() == QMetaType::QVariantMap) {
                line += QLatin1Char(' ') + arguments.toMap().value(QStringLiteral("id")).toString();
                const QString body = arguments.toMap().value(QStringLiteral("body")).toString();
                if (method == QLatin1String("notify")) {
                    line += QStringLiteral(" | ") +
                            arguments.toMap().value(QStringLiteral("title")).toString() +
                            QStringLiteral(" | ") + body;
                }
            } else if (arguments.typeId() == QMetaType::Bool) {
                line += arguments.toBool() ? QStringLiteral(" on") : QStringLiteral(" off");
            }
            calls << line;
            return ChannelReply::success(method == QLatin1String("notify") ? QVariant(runnerShows)
                                                                           : QVariant());
        });
        attention.start();
        calls.clear();
        notes.onSaved = [this](const NoteSaved& saved, const std::optional<QString>&) {
            snacks << saved.name;
        };
    }

    // The hub as the only client, on screen; the runner's calls it caused.
    QStringList change() {
        calls.clear();
        notes.changed({{&hubKey, hub}}, &hubKey);
        return calls;
    }

    MethodChannel channel{QStringLiteral("com.corvane/attention")};
    bool runnerShows = true;
    bool focused = false;
    QStringList calls;
    QStringList snacks;
    DeskAttention attention{&channel};
    DesktopNotes notes{attention, [this] { return focused; }};
    int hubKey = 0;
    NoteFacts hub{.peer = QStringLiteral("Ana"), .liveSessionId = QStringLiteral("s1")};
};

TEST_F(DesktopNotesTest, AWaitingOfferIsNotedOnceAndTakenBackWhenAnswered) {
    hub.offer = NoteOffer{"t1", "plan.pdf", 2048};
    EXPECT_EQ(
        change(),
        (QStringList{"notify offer:t1 | Incoming file — Corvane | Ana wants to send you plan.pdf (2.0 KiB)",
                     "attention on"}));
    EXPECT_TRUE(notes.drawsAttention("offer:t1"));
    EXPECT_EQ(change(), QStringList{});
    hub.offer.reset();  // accepted or declined
    EXPECT_EQ(change(), (QStringList{"withdraw offer:t1", "attention off"}));
    EXPECT_EQ(change(), QStringList{});

    // Seen while the window was in front: no note, not even once the window is behind.
    focused = true;
    hub.offer = NoteOffer{"t2", "b.txt", 1};
    EXPECT_EQ(change(), QStringList{});
    focused = false;
    EXPECT_EQ(change(), QStringList{});
    // Another offer replaces it.
    hub.offer = NoteOffer{"t3", "c.txt", 1};
    EXPECT_EQ(change().first(),
              "notify offer:t3 | Incoming file — Corvane | Ana wants to send you c.txt (1 B)");
    hub.offer = NoteOffer{"t4", "d.txt", 1};
    EXPECT_EQ(change(),
              (QStringList{"notify offer:t4 | Incoming file — Corvane | Ana wants to send you d.txt (1 B)",
                           "attention on", "withdraw offer:t3"}));
}

TEST_F(DesktopNotesTest, ThePartnersNewMessagesInALiveSession) {
    hub.partnerMessage = NoteMessage{0, QDateTime::fromSecsSinceEpoch(10), "Hello"};
    EXPECT_EQ(change(), (QStringList{"notify chat:s1 | New message from Ana | Hello", "attention on"}));
    EXPECT_EQ(change(), QStringList{});
    // The same text again is another message.
    hub.partnerMessage = NoteMessage{1, QDateTime::fromSecsSinceEpoch(11), "Hello"};
    EXPECT_EQ(change().size(), 2);
    // Read in front: no note.
    focused = true;
    hub.partnerMessage = NoteMessage{2, QDateTime::fromSecsSinceEpoch(12), "In front"};
    EXPECT_EQ(change(), QStringList{});
    focused = false;
    EXPECT_EQ(change(), QStringList{});
    // Without a live session (a request still waits): looked at, no note.
    hub.liveSessionId.reset();
    hub.partnerMessage = NoteMessage{3, QDateTime::fromSecsSinceEpoch(13), "Late"};
    EXPECT_EQ(change(), QStringList{});
}

TEST_F(DesktopNotesTest, SavedFilesAreNumberedOpenTheirFolderOnceAndDrawNoAttention) {
    notes.savedTold(&hubKey, 3);  // saved before the window watched
    hub.savedCount = 3;
    hub.saved = NoteSaved{"old.txt", "/home/a/Downloads", "Downloads"};
    EXPECT_EQ(change(), QStringList{});
    hub.savedCount = 4;
    hub.saved = NoteSaved{"a.txt", "/home/a/Downloads", "Downloads"};
    EXPECT_EQ(change(),
              (QStringList{"notify saved:1 | Saved a.txt to Downloads | Received in Corvane and SHA-256 "
                           "verified. Click to open the folder."}));
    hub.savedCount = 5;
    hub.saved = NoteSaved{"b.txt", "/data/in", "in"};
    EXPECT_EQ(change().first(),
              "notify saved:2 | Saved b.txt to in | Received in Corvane and SHA-256 verified. "
              "Click to open the folder.");
    EXPECT_EQ(snacks, (QStringList{"a.txt", "b.txt"}));
    EXPECT_FALSE(notes.drawsAttention("saved:1"));
    EXPECT_EQ(notes.clicked("saved:2"), "/data/in");
    EXPECT_EQ(notes.clicked("saved:2"), std::nullopt);
    EXPECT_EQ(notes.clicked("saved:1"), "/home/a/Downloads");
    // In front: the snack bar only.
    focused = true;
    hub.savedCount = 6;
    EXPECT_EQ(change(), QStringList{});
    EXPECT_EQ(snacks.size(), 3);
}

TEST_F(DesktopNotesTest, SoundRequests) {
    bool asked = true;
    calls.clear();
    notes.soundRequested("r1", "Sound request", "Ben asks to hear this computer's sound",
                         [&] { return asked; });
    EXPECT_EQ(calls, (QStringList{"notify sound:r1 | Sound request | Ben asks to hear this computer's sound",
                                  "attention on"}));
    calls.clear();
    notes.soundRequestDone("r1");
    EXPECT_EQ(calls, (QStringList{"withdraw sound:r1", "attention off"}));

    // Answered while the note went out: taken back at once.
    asked = false;
    calls.clear();
    notes.soundRequested("r2", "Sound request", "x", [&] { return asked; });
    EXPECT_EQ(calls,
              (QStringList{"notify sound:r2 | Sound request | x", "withdraw sound:r2", "attention off"}));
    // In front, the prompt asks.
    focused = true;
    calls.clear();
    notes.soundRequested("r3", "Sound request", "x", [] { return true; });
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(DesktopNotesTest, FocusAndClicksStopTheAttentionButNotTheNotes) {
    hub.offer = NoteOffer{"t1", "a", 1};
    hub.partnerMessage = NoteMessage{0, QDateTime::fromSecsSinceEpoch(1), "Hi"};
    change();
    calls.clear();
    notes.focusGained();
    EXPECT_EQ(calls, QStringList{"attention off"});
    EXPECT_FALSE(notes.drawsAttention("offer:t1"));
    // The offer's note is still taken back once answered, without asking to stop again.
    hub.offer.reset();
    EXPECT_EQ(change(), QStringList{"withdraw offer:t1"});

    // A clicked note no longer counts, and the runner has forgotten it.
    focused = false;
    hub.offer = NoteOffer{"t2", "a", 1};
    change();
    EXPECT_EQ(channel.callApp("activated", QVariantMap{{"id", "offer:t2"}}).kind,
              ChannelReply::Kind::success);
    EXPECT_EQ(notes.clicked("offer:t2"), std::nullopt);
    EXPECT_FALSE(notes.drawsAttention("offer:t2"));
    hub.offer.reset();
    EXPECT_EQ(change(), QStringList{});
}

TEST_F(DesktopNotesTest, ANoteTheRunnerDidNotShowIsNotTakenBack) {
    runnerShows = false;
    hub.offer = NoteOffer{"t1", "a", 1};
    change();
    hub.offer.reset();
    EXPECT_EQ(change(), QStringList{"attention off"});
}

}  // namespace
}  // namespace corvane
