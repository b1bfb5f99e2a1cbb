// The live features together, through their port: what a host that has not admitted its partner
// takes, what a session's course keeps and drops, how one feature's status replaces another's, and
// the quality choice every tab shares with its hub.
#include <gtest/gtest.h>

#include <QVariant>
#include <map>
#include <vector>

#include "corvane/testing/print_qstring.h"
#include "live/live_features.h"
#include "platform/clipboard.h"
#include "session/peer_features.h"

using namespace corvane;
using J = nlohmann::ordered_json;

namespace {

// A session as the features see it, with what they sent, stored and caused.
struct FakeSession {
    bool host = true;
    bool active = true;
    bool authorized = true;
    bool controlLive = true;
    QSet<QString> capabilities{"chat", "clipboard.read", "clipboard.write", "audio.listen"};
    PeerFeatures peerFeatures;
    platform::MemoryClipboard clipboard;
    LiveFeatures* hub = nullptr;
    std::vector<J> sent;
    QStringList prompts;
    QStringList ends;
    std::map<QString, QVariant> stored;

    LivePort port() {
        return LivePort{
            .hasSession = [this] { return active; },
            .sessionId = [this]() -> std::optional<QString> {
                return active ? std::optional<QString>("s1") : std::nullopt;
            },
            .host = [this] { return host; },
            .active = [this] { return active; },
            .hostAuthorized = [this] { return !host || authorized; },
            .unattended = [] { return false; },
            .awaitingAuth = [] { return false; },
            .capabilities = [this] { return capabilities; },
            .requestedCapabilities = [this] { return capabilities; },
            .localCapabilities = [] { return QStringList{"audio.listen"}; },
            .partnerName = [] { return QStringLiteral("Ada"); },
            .partnerRawName = [] { return std::optional<QString>("Ada"); },
            .peerConnected = [] { return true; },
            .peerFeatures = [this]() -> const PeerFeatures& { return peerFeatures; },
            .sharingAudio = [] { return false; },
            .canStartSoundLater = [] { return false; },
            .switchSoundOn = []() -> QCoro::Task<> { co_return; },
            .applyRemoteAudio = [] {},
            .holdsSession = [] { return false; },
            .canControl = [this] { return controlLive; },
            .remoteControlLive = [this] { return controlLive; },
            .remoteInputPaused = [] { return false; },
            .quality = []() -> QualityLoop& { throw std::logic_error("no quality loop in this test"); },
            .runningQuality = []() -> QualityLoop* { return nullptr; },
            .hubFeatures = [this]() -> LiveFeatures& { return *hub; },
            .send =
                [this](const J& message) {
                    sent.push_back(message);
                    return true;
                },
            .end = [this](QString reason, std::optional<QString>) -> QCoro::Task<> {
                ends << reason;
                co_return;
            },
            .notify = [](const QString&) {},
            .localNotify = [](const QString&) {},
            .changed = [] {},
            .minimizeWindow = [] { return true; },
            .soundPrompt = [this](const QString& id, const QString&, const QString&) { prompts << id; },
            .soundPromptDone = [](const QString&) {},
            .authenticatorSecret = [] { return QString(); },
            .preference = [this](const QString& key) -> std::optional<QVariant> {
                const auto found = stored.find(key);
                return found != stored.end() ? std::optional(found->second) : std::nullopt;
            },
            .setPreference = [this](const QString& key, const QVariant& value) { stored[key] = value; },
        };
    }
};

struct Desk {
    FakeSession session;
    LiveFeatures features;

    explicit Desk(const MonotonicClock& clock)
        : features(clock, LiveSetup{.clipboard = &session.clipboard}, session.port()) {
        session.hub = &features;
    }
};

}  // namespace

TEST(LiveFeatures, AHostThatHasNotAdmittedItsPartnerTakesNoneOfItsAsks) {
    struct Case {
        const char* type;
        J message;
        // What the host shows for having taken the message.
        std::function<bool(Desk&)> taken;
    };
    const Case cases[] = {
        {"chat",
         {{"v", 1}, {"type", "chat"}, {"id", "m1"}, {"text", "hello"}},
         [](Desk& desk) { return desk.features.chatMessages().size() == 1; }},
        {"clipboard",
         {{"v", 1}, {"type", "clipboard"}, {"id", "c1"}, {"text", "pasted"}},
         [](Desk& desk) { return desk.session.clipboard.text() == "pasted"; }},
        {"clipboard.request",
         {{"v", 1}, {"type", "clipboard.request"}, {"id", "c2"}},
         [](Desk& desk) { return !desk.session.sent.empty(); }},
        {"sound.request",
         {{"v", 1}, {"type", "sound.request"}, {"id", "r1"}},
         [](Desk& desk) { return !desk.session.sent.empty() || !desk.session.prompts.empty(); }},
    };
    ManualClock clock;
    for (const Case& c : cases) {
        for (const bool authorized : {true, false}) {
            Desk desk(clock);
            desk.session.authorized = authorized;
            desk.session.clipboard.setText("on the host");
            EXPECT_TRUE(desk.features.dispatch(c.message, c.type)) << c.type;
            EXPECT_EQ(c.taken(desk), authorized) << c.type << " authorised: " << authorized;
        }
    }
    Desk desk(clock);
    EXPECT_FALSE(desk.features.dispatch({{"v", 1}, {"type", "input"}}, "input"));
}

TEST(LiveFeatures, TheLastChatStaysReadableUntilTheNextRequest) {
    ManualClock clock;
    Desk desk(clock);
    desk.features.dispatch({{"v", 1}, {"type", "chat"}, {"id", "m1"}, {"text", "hi"}}, "chat");
    ASSERT_EQ(desk.features.chatMessages().size(), 1);

    desk.session.active = false;
    desk.features.sessionEnded();
    EXPECT_EQ(desk.features.chatMessages().size(), 1);
    EXPECT_FALSE(desk.features.canChat());

    desk.features.sessionRequested();
    EXPECT_TRUE(desk.features.chatMessages().isEmpty());
}

TEST(LiveFeatures, TheHostsNextClipboardStatusReplacesTheMinimiseNote) {
    ManualClock clock;
    Desk desk(clock);
    desk.features.dispatch({{"v", 1}, {"type", "window.minimize"}, {"id", "w1"}}, "window.minimize");
    ASSERT_FALSE(desk.features.minimizeNotice().isEmpty());
    ASSERT_EQ(desk.session.sent.back()["ok"], true);

    desk.session.clipboard.setText("on the host");
    desk.features.dispatch({{"v", 1}, {"type", "clipboard.request"}, {"id", "c1"}}, "clipboard.request");
    EXPECT_FALSE(desk.features.clipboardStatus().isEmpty());
    EXPECT_TRUE(desk.features.minimizeNotice().isEmpty());
}

TEST(LiveFeatures, EveryTabStartsWithTheHubsLastQualityChoiceWhichIsKept) {
    ManualClock clock;
    Desk hub(clock);
    Desk tab(clock);
    tab.session.hub = &hub.features;
    for (Desk* desk : {&hub, &tab}) {
        desk->session.host = false;
        desk->session.active = false;
    }
    hub.session.stored[QStringLiteral("qualityMode")] = QStringLiteral("quality");
    hub.features.loadQualitySetting();
    tab.features.startQualityMode();
    EXPECT_EQ(tab.features.qualityMode(), "quality");

    tab.features.setQualityMode(QStringLiteral("speed"));
    EXPECT_EQ(tab.session.stored[QStringLiteral("qualityMode")].toString(), "speed");
    EXPECT_EQ(hub.features.qualityMode(), "auto");  // the hub's own session asked for none
    hub.features.startQualityMode();
    EXPECT_EQ(hub.features.qualityMode(), "speed");
}

TEST(LiveFeatures, AnInactivityLimitThatIsNotANumberIsOff) {
    struct Case {
        std::optional<QVariant> stored;
        int minutes;
    };
    const Case cases[] = {
        {std::nullopt, 0},
        {QVariant(QStringLiteral("thirty")), 0},
        {QVariant(15), 15},
    };
    ManualClock clock;
    for (const Case& c : cases) {
        Desk desk(clock);
        if (c.stored) {
            desk.session.stored[QStringLiteral("corvane.inactivityMinutes")] = *c.stored;
        }
        desk.features.loadInactivitySetting();
        EXPECT_EQ(desk.features.inactivityMinutes(), c.minutes);
    }
}
