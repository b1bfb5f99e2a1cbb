// The application's side of the attention channel against a stand-in runner, and the notices'
// texts.
#include <gtest/gtest.h>

#include <QStringList>

#include "desktop/desk_attention.h"

namespace corvane {
namespace {

struct StandInAttentionRunner {
    MethodChannel channel{QStringLiteral("com.corvane/attention")};
    QStringList calls;
    bool shows = true;
    StandInAttentionRunner() {
        channel.setRunnerHandler([this](const QString& method, const QVariant& arguments) {
            const QVariantMap map = arguments.toMap();
            calls << method + QLatin1Char(' ') +
                         (arguments.typeId() == QMetaType::QVariantMap
                              ? QStringList(map.keys()).join(QLatin1Char(',')) + QLatin1Char('=') +
                                    map.value(QStringLiteral("id")).toString()
                              : arguments.toString());
            if (method == QLatin1String("notify")) {
                return ChannelReply::success(shows);
            }
            return method == QLatin1String("focused") ? ChannelReply::notImplemented()
                                                      : ChannelReply::success();
        });
    }
};

const AttentionNote kNote{QStringLiteral("chat:s1"), QStringLiteral("New message from Ana"),
                          QStringLiteral("hi"), std::nullopt};

TEST(DeskAttention, StartsOnceAndAsksForFocusOnce) {
    StandInAttentionRunner runner;
    DeskAttention attention(&runner.channel);
    attention.start();
    attention.start();
    EXPECT_EQ(runner.calls, QStringList{"focused "});
    EXPECT_FALSE(attention.focused().has_value());
}

TEST(DeskAttention, WithdrawsOnlyWhatWasShownAndNotClicked) {
    StandInAttentionRunner runner;
    DeskAttention attention(&runner.channel);
    attention.start();
    runner.calls.clear();
    runner.shows = false;
    EXPECT_FALSE(attention.notify(kNote));
    attention.withdraw(kNote.id);
    runner.shows = true;
    EXPECT_TRUE(attention.notify(kNote));
    QStringList clicked;
    attention.onActivated = [&](const QString& id) { clicked << id; };
    runner.channel.callApp(QStringLiteral("activated"), QVariantMap{{"id", kNote.id}});
    attention.withdraw(kNote.id);
    EXPECT_EQ(runner.calls, (QStringList{"notify body,id,title=chat:s1", "notify body,id,title=chat:s1"}));
    EXPECT_TRUE(attention.notify(kNote));
    attention.withdraw(kNote.id);
    EXPECT_EQ(runner.calls.last(), "withdraw id=chat:s1");
    EXPECT_EQ(clicked, QStringList{"chat:s1"});
}

TEST(DeskAttention, RunnerReports) {
    StandInAttentionRunner runner;
    DeskAttention attention(&runner.channel);
    QStringList heard;
    attention.onActivated = [&](const QString& id) { heard << id; };
    attention.onFocus = [&](bool on) { heard << (on ? "focus" : "blur"); };
    attention.start();
    const QVariant activations[] = {QVariantMap{{"id", "chat:s1"}}, QVariant(QStringLiteral("chat:s1")),
                                    QVariantMap{{"id", ""}}, QVariantMap{{"id", 3}}, QVariant()};
    for (const QVariant& activation : activations) {
        EXPECT_TRUE(runner.channel.callApp(QStringLiteral("activated"), activation).ok());
    }
    runner.channel.callApp(QStringLiteral("focus"), QStringLiteral("yes"));
    runner.channel.callApp(QStringLiteral("focus"), false);
    EXPECT_EQ(heard, (QStringList{"chat:s1", "chat:s1", "blur"}));
    EXPECT_EQ(attention.focused(), std::optional<bool>(false));
    EXPECT_EQ(runner.channel.callApp(QStringLiteral("other")).kind, ChannelReply::Kind::notImplemented);
    attention.stop();
    EXPECT_EQ(runner.channel.callApp(QStringLiteral("focus"), true).kind, ChannelReply::Kind::notImplemented);
}

TEST(AttentionNotes, Texts) {
    const QString eighty(80, QLatin1Char('a'));
    const QString emoji = QString(79, QLatin1Char('b')) + QStringLiteral("😀😀");  // 81 code points
    EXPECT_EQ(chatNote("s", "Ana", eighty).body, eighty);
    EXPECT_EQ(chatNote("s", "Ana", eighty + "x").body, QString(79, QLatin1Char('a')) + QStringLiteral("…"));
    EXPECT_EQ(chatNote("s", "Ana", emoji).body, QString(79, QLatin1Char('b')) + QStringLiteral("…"));
    EXPECT_EQ(chatNote("s1", "Ana", "hi"),
              (AttentionNote{"chat:s1", "New message from Ana", "hi", QStringLiteral("Open")}));
    EXPECT_EQ(savedNote(3, "a.txt", "Downloads"),
              (AttentionNote{"saved:3", "Saved a.txt to Downloads",
                             "Received in Corvane and SHA-256 verified. Click to open the folder.",
                             QStringLiteral("Open folder")}));
    const AttentionNote offer = offerNote("t9", "Ana", "report.pdf", 2048);
    EXPECT_EQ(offer.id, "offer:t9");
    EXPECT_EQ(offer.title, QStringLiteral("Incoming file — Corvane"));
    EXPECT_TRUE(offer.body.startsWith("Ana wants to send you report.pdf (")) << offer.body.toStdString();
    EXPECT_EQ(soundNoteId("r1"), "sound:r1");
    EXPECT_EQ(kNote.toMap().keys(), (QStringList{"body", "id", "title"}));
    EXPECT_EQ(offer.toMap().value("action"), QVariant(QStringLiteral("Review")));
}

}  // namespace
}  // namespace corvane
