#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCoroTimer>
#include <algorithm>
#include <deque>
#include <functional>

#include "core/errors.h"
#include "corvane/testing/qt_application.h"
#include "corvane/testing/run_task.h"
#include "platform/memory_preferences.h"
#include "wake_on_lan/wake_on_lan.h"
#include "wake_on_lan/wake_texts.h"

namespace corvane::wol {
namespace {

using Json = nlohmann::ordered_json;
using std::chrono::milliseconds;
using testing::runTask;

struct Call {
    QString method;
    QString path;
    std::optional<Json> body;
    bool account;
};

// One answer of the fake service: a JSON value or a failure to throw.
struct Answer {
    Json value = Json::object();
    std::function<void()> fail;
};

Answer failWith(ApiError error) {
    return {Json(), [error] { throw error; }};
}

Answer networkDown() {
    return {Json(), [] { throw NetworkError(NetworkError::Kind::Unreachable, QStringLiteral("down")); }};
}

class NullSocket : public PacketSocket {
public:
    NullSocket(int& sends, bool opens) : sends_(sends), opens_(opens) {}
    bool open(std::optional<quint32>) override { return opens_; }
    qint64 send(const QByteArray& packet, quint32, quint16) override {
        ++sends_;
        return packet.size();
    }

private:
    int& sends_;
    bool opens_;
};

const WolTarget kTarget{{QStringLiteral("02:00:00:00:00:0b")},
                        *Ipv4Net::parse(QStringLiteral("10.20.0.0/16"))};
const QString kEndpoint = QStringLiteral("https://desk.example/");
const QString kDeviceId = QStringLiteral("dev-1");

class WakeOnLanTest : public ::testing::Test {
protected:
    WakeOnLanTest() { reset(); }

    // A new component on the same fakes, as after a restart of the app.
    void reset() {
        WakeOnLanPort port;
        port.api = [this](QByteArray method, QString path, std::optional<Json> body,
                          bool account) -> QCoro::Task<Json> {
            calls.push_back({QString::fromLatin1(method), path, body, account});
            Answer answer;
            if (const auto it = answers.find(path); it != answers.end() && !it->second.empty()) {
                answer = it->second.front();
                if (it->second.size() > 1) {
                    it->second.pop_front();
                }
            }
            if (answersTake.count() > 0) {
                QTimer timer;
                timer.start(answersTake);
                co_await timer;
            }
            if (answer.fail) {
                answer.fail();
            }
            co_return answer.value;
        };
        port.notify = [this] {
            ++notified;
            if (const auto it = wol->wakes().constFind(watched); it != wol->wakes().constEnd()) {
                phases.push_back(it->phase);
            }
        };
        port.preferences = [this]() -> platform::Preferences& { return preferences; };
        port.now = [this] { return now; };
        port.discover = [this] {
            ++discoveries;
            return discovered;
        };
        port.packetSocket = [this] { return std::make_unique<NullSocket>(sends, socketOpens); };
        port.ownNetworks = [this] { return ownNetworks; };
        port.sleep = [this](milliseconds duration) -> QCoro::Task<> {
            now += duration;
            if (sleepsYield) {
                QTimer timer;
                timer.start(0);
                co_await timer;
            }
        };
        wol = std::make_unique<WakeOnLan>(std::move(port));
    }

    void authenticate(bool accountBound = true, QStringList features = {QStringLiteral("wol.send")},
                      std::optional<bool> stored = std::nullopt) {
        runTask(wol->onAuthenticated(features, kDeviceId, kEndpoint, accountBound, stored));
    }

    QStringList requests() const {
        QStringList list;
        for (const Call& call : calls) {
            list << call.method + QLatin1Char(' ') + call.path;
        }
        return list;
    }

    bool flagSet() const {
        return preferences.value(WakeOnLan::reportedKey(kEndpoint, kDeviceId)).has_value();
    }

    corvane::testing::CoreApplication app_{"wake-on-lan-test"};
    platform::MemoryPreferences preferences;
    std::vector<Call> calls;
    std::map<QString, std::deque<Answer>> answers;  // per path; the last one repeats
    milliseconds now{1'000'000};
    std::optional<WolTarget> discovered = kTarget;
    int discoveries = 0;
    int notified = 0;
    QString watched;  // the device whose wake phases are recorded at every notify
    std::vector<WakePhase> phases;
    int sends = 0;
    bool socketOpens = true;
    QList<Ipv4Net> ownNetworks{*Ipv4Net::parse(QStringLiteral("10.20.0.0/16"))};
    bool sleepsYield = false;     // a pause returns to the event loop, so other steps can come between
    milliseconds answersTake{0};  // real time each answer of the service takes
    std::unique_ptr<WakeOnLan> wol;
};

TEST(WakeOnLanKeys, ReportedFlagNamesTheEndpointWithoutTrailingSlashes) {
    const struct {
        const char* endpoint;
        const char* deviceId;
        const char* key;
    } cases[] = {
        {"https://a.example", "d1", "wolReported:https://a.example#d1"},
        {"https://a.example//", "d1", "wolReported:https://a.example#d1"},
        {"https://a.example/", "", "wolReported:https://a.example"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WakeOnLan::reportedKey(QString::fromUtf8(c.endpoint), QString::fromUtf8(c.deviceId)),
                  QString::fromUtf8(c.key));
    }
}

TEST(WakeTexts, ReadyLineNamesAdaptersAndNetwork) {
    const Ipv4Net net = *Ipv4Net::parse(QStringLiteral("192.168.1.0/24"));
    EXPECT_EQ(wolReadyText({{QStringLiteral("aa:bb:cc:dd:ee:01")}, net}),
              QStringLiteral("On: adapter aa:bb:cc:dd:ee:01 on 192.168.1.0/24."));
    EXPECT_EQ(wolReadyText({{QStringLiteral("aa:bb:cc:dd:ee:01"), QStringLiteral("aa:bb:cc:dd:ee:02")}, net}),
              QStringLiteral("On: adapters aa:bb:cc:dd:ee:01, aa:bb:cc:dd:ee:02 on 192.168.1.0/24."));
}

TEST(WakeTexts, ErrorTextsFollowTheKindOfFailure) {
    const auto api = [](std::optional<QString> code, QString message, std::optional<int> retry,
                        std::optional<QString> cause) {
        return std::make_exception_ptr(ApiError(429, code, message, std::nullopt, retry, cause));
    };
    const QString limited = QStringLiteral("RATE_LIMITED");
    const struct {
        const char* name;
        std::exception_ptr error;
        QString text;
    } cases[] = {
        {"repeat with a wait", api(limited, "x", 90, QStringLiteral("wake_repeat")),
         QStringLiteral(
             "A wake signal was sent to this desk a moment ago. You can send another in 1 min 30 s.")},
        {"repeat without a wait", api(limited, "x", 0, QStringLiteral("wake_repeat")),
         QStringLiteral("A wake signal was sent to this desk a moment ago. Wait before sending another.")},
        {"account with a wait", api(limited, "x", 5, QStringLiteral("wake_account")),
         QStringLiteral("Your account sent too many wake signals. You can send another in 5 s.")},
        {"account without a wait", api(limited, "x", std::nullopt, QStringLiteral("wake_account")),
         QStringLiteral("Your account sent too many wake signals. Try again later.")},
        {"service message",
         api(QStringLiteral("DEVICE_NOT_FOUND"), "  That desk is gone. ", std::nullopt, {}),
         QStringLiteral("That desk is gone.")},
        {"blank service message", api(QStringLiteral("X"), "  ", std::nullopt, {}),
         QStringLiteral("The wake signal could not be sent. Try again.")},
        {"no code", api(std::nullopt, "Bad", std::nullopt, {}),
         QStringLiteral("The wake signal could not be sent. Try again.")},
        {"unreachable", std::make_exception_ptr(NetworkError(NetworkError::Kind::Unreachable, "x")),
         QStringLiteral("The service could not be reached. Try again.")},
        {"timed out", std::make_exception_ptr(NetworkError(NetworkError::Kind::TimedOut, "x")),
         QStringLiteral("The service could not be reached. Try again.")},
        {"anything else", std::make_exception_ptr(std::runtime_error("boom")),
         QStringLiteral("The wake signal could not be sent. Try again.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(wakeErrorText(c.error), c.text);
    }
}

TEST_F(WakeOnLanTest, StatusLineFollowsTheConnectionAccountAndService) {
    const QString ready = wolReadyText(kTarget);
    const struct {
        const char* name;
        bool online;
        bool accountBound;
        QStringList features;
        std::optional<WolTarget> discovered;
        std::optional<Answer> post;
        QString status;
        bool posted;
    } cases[] = {
        {"offline",
         false,
         true,
         {"wol.send"},
         kTarget,
         {},
         "It is reported when this desk is next online.",
         false},
        {"not signed in",
         true,
         false,
         {"wol.send"},
         kTarget,
         {},
         "Sign in to an account to use Wake-on-LAN.",
         false},
        {"not offered",
         true,
         true,
         {"other"},
         kTarget,
         {},
         "This service does not offer Wake-on-LAN.",
         false},
        {"no adapter",
         true,
         true,
         {"wol.send"},
         std::nullopt,
         {},
         "This desk found no network adapter with a default route and an IPv4 address, so it cannot be "
         "woken. "
         "Wake-on-LAN usually needs a wired Ethernet connection.",
         false},
        {"reported", true, true, {"wol.send"}, kTarget, Answer{}, ready, true},
        {"service refuses",
         true,
         true,
         {"wol.send"},
         kTarget,
         failWith(ApiError(400, QStringLiteral("BAD"), QStringLiteral("Too many adapters."))),
         "Too many adapters.",
         true},
        {"network down",
         true,
         true,
         {"wol.send"},
         kTarget,
         networkDown(),
         "It is reported when this desk is next online.",
         true},
        {"other failure",
         true,
         true,
         {"wol.send"},
         kTarget,
         Answer{Json(), [] { throw std::runtime_error("odd"); }},
         "Wake-on-LAN could not be turned on: odd",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        answers.clear();
        preferences.remove(WakeOnLan::reportedKey(kEndpoint, kDeviceId));
        discovered = c.discovered;
        if (c.post) {
            answers[QStringLiteral("/v1/devices/me/wol")] = {*c.post};
        }
        reset();
        runTask(wol->setEnabled(true));
        if (c.online) {
            authenticate(c.accountBound, c.features);
        }
        EXPECT_EQ(wol->status(), c.status);
        EXPECT_EQ(requests().contains(QStringLiteral("POST /v1/devices/me/wol")), c.posted);
        // A started report leaves the flag so that turning off deletes it even when it failed.
        EXPECT_EQ(flagSet(), c.posted);
        EXPECT_EQ(wol->reported().has_value(), c.status == ready);
    }
}

TEST_F(WakeOnLanTest, TurningOnDiscoversAfreshAndReportsAnUnchangedTargetOnlyWhenAsked) {
    runTask(wol->setEnabled(true));
    authenticate();
    EXPECT_EQ(discoveries, 1);
    now += milliseconds(60'000);
    authenticate();  // an unchanged target within five minutes: neither discovered nor sent again
    EXPECT_EQ(discoveries, 1);
    EXPECT_EQ(requests().count(QStringLiteral("POST /v1/devices/me/wol")), 1);

    authenticate(true, {QStringLiteral("wol.send")}, false);  // the service lost it
    EXPECT_EQ(requests().count(QStringLiteral("POST /v1/devices/me/wol")), 2);

    runTask(wol->setEnabled(true));  // the switch always discovers again
    EXPECT_EQ(discoveries, 2);
    now += WakeOnLan::kDiscoveryInterval;
    authenticate();
    EXPECT_EQ(discoveries, 3);
    EXPECT_EQ(preferences.value(QStringLiteral("wolEnabled")), QVariant(true));
}

TEST_F(WakeOnLanTest, ReportsAtMostFourMacs) {
    discovered =
        WolTarget{{"02:00:00:00:00:01", "02:00:00:00:00:02", "02:00:00:00:00:03", "02:00:00:00:00:04"},
                  kTarget.network};
    runTask(wol->setEnabled(true));
    authenticate();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().body, discovered->toJson());
    EXPECT_FALSE(calls.back().account);
    EXPECT_LE(calls.back().body->at("macs").size(), 4u);
}

TEST_F(WakeOnLanTest, TurningOffWhileOfflineDeletesAtTheNextAuthenticationEvenAfterARestart) {
    runTask(wol->setEnabled(true));
    authenticate();
    ASSERT_TRUE(flagSet());
    wol->onOffline();
    calls.clear();
    runTask(wol->setEnabled(false));
    EXPECT_EQ(wol->status(), QString());
    EXPECT_TRUE(calls.empty());

    reset();  // only the switch and the flag survive
    wol->load();
    EXPECT_FALSE(wol->enabled());
    answers[QStringLiteral("/v1/devices/me/wol")] = {networkDown()};
    authenticate();
    EXPECT_EQ(requests(), QStringList{QStringLiteral("DELETE /v1/devices/me/wol")});
    EXPECT_TRUE(flagSet()) << "a failed delete is tried again";

    answers.clear();
    authenticate();
    EXPECT_EQ(requests().count(QStringLiteral("DELETE /v1/devices/me/wol")), 2);
    EXPECT_FALSE(flagSet());
    EXPECT_EQ(wol->stored(), false);
    authenticate();  // nothing left to delete
    EXPECT_EQ(requests().count(QStringLiteral("DELETE /v1/devices/me/wol")), 2);
}

TEST_F(WakeOnLanTest, AnotherEndpointOrDeviceForgetsWhatWasReported) {
    runTask(wol->setEnabled(true));
    authenticate();
    ASSERT_TRUE(wol->reported());
    runTask(wol->onAuthenticated({QStringLiteral("wol.send")}, QStringLiteral("dev-2"), kEndpoint, true));
    EXPECT_EQ(requests().count(QStringLiteral("POST /v1/devices/me/wol")), 2);
    wol->onSignedOut();
    EXPECT_FALSE(wol->reported());
    EXPECT_FALSE(wol->accountBound());
}

TEST_F(WakeOnLanTest, SyncsNeverOverlap) {
    int running = 0;
    int most = 0;
    WakeOnLanPort port;
    port.api = [&](QByteArray, QString, std::optional<Json>, bool) -> QCoro::Task<Json> {
        most = std::max(most, ++running);
        QTimer timer;
        timer.start(20);
        co_await timer;
        --running;
        co_return Json::object();
    };
    port.notify = [] {};
    port.preferences = [this]() -> platform::Preferences& { return preferences; };
    port.now = [this] { return now; };
    port.discover = [] { return std::optional(kTarget); };
    port.sleep = [](milliseconds) -> QCoro::Task<> { co_return; };
    WakeOnLan own(std::move(port));
    runTask(own.setEnabled(true));
    runTask(own.onAuthenticated({QStringLiteral("wol.send")}, kDeviceId, kEndpoint, true));
    auto both = [&]() -> QCoro::Task<> {
        auto first = own.sync(true);
        auto second = own.sync(true);
        co_await std::move(first);
        co_await std::move(second);
    };
    runTask(both());
    EXPECT_EQ(most, 1);
}

TEST_F(WakeOnLanTest, HelperReportsWhatItSent) {
    const struct {
        const char* name;
        Json message;
        bool opens;
        std::optional<Json> report;
        int sends;
    } cases[] = {
        // The sandbox has no address on 10.20.0.0/16: only the limited broadcast, 2 ports, 2 rounds.
        {"sent",
         {{"type", "wol.wake"},
          {"wakeId", "w1"},
          {"macs", {"02:00:00:00:00:0b"}},
          {"network", "10.20.0.0/16"}},
         true,
         Json{{"wakeId", "w1"}, {"sent", true}},
         4},
        {"socket refused",
         {{"type", "wol.wake"},
          {"wakeId", "w2"},
          {"macs", {"02:00:00:00:00:0b"}},
          {"network", "10.20.0.0/16"}},
         false,
         Json{{"wakeId", "w2"}, {"sent", false}, {"reason", "socket_error"}},
         0},
        {"bad network, usable id",
         {{"type", "wol.wake"},
          {"wakeId", "w3"},
          {"macs", {"02:00:00:00:00:0b"}},
          {"network", "10.20.0.0/40"}},
         true,
         Json{{"wakeId", "w3"}, {"sent", false}, {"reason", "bad_request"}},
         0},
        {"bad macs, empty id", {{"type", "wol.wake"}, {"wakeId", ""}, {"macs", {}}}, true, std::nullopt, 0},
        {"id too long", {{"type", "wol.wake"}, {"wakeId", std::string(129, 'x')}}, true, std::nullopt, 0},
        {"id not text", {{"type", "wol.wake"}, {"wakeId", 7}}, true, std::nullopt, 0},
        {"not an object", Json::array(), true, std::nullopt, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        sends = 0;
        socketOpens = c.opens;
        reset();
        answers[QStringLiteral("/v1/devices/me/wol/report")] = {networkDown()};  // ignored
        runTask(wol->handleWake(c.message));
        EXPECT_EQ(sends, c.sends);
        EXPECT_EQ(wol->lastSent().has_value(), c.sends > 0);
        if (c.report) {
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(calls[0].path, QStringLiteral("/v1/devices/me/wol/report"));
            EXPECT_EQ(calls[0].body, *c.report);
        } else {
            EXPECT_TRUE(calls.empty());
        }
    }
}

Json wakePush(const std::string& id, const std::string& network, Json macs = {"02:00:00:00:00:0b"}) {
    return {{"type", "wol.wake"}, {"wakeId", id}, {"macs", std::move(macs)}, {"network", network}};
}

TEST_F(WakeOnLanTest, HelperSendsOnlyOntoANetworkOfItsOwn) {
    // Addresses 10.9.9.10/24 and 192.168.1.20/24 here.
    ownNetworks = {*Ipv4Net::parse(QStringLiteral("10.9.9.0/24")),
                   *Ipv4Net::parse(QStringLiteral("192.168.1.0/24"))};
    const struct {
        const char* network;
        bool sent;
    } cases[] =
        {
            {"10.9.9.0/24", true},  {"192.168.1.0/24", true},
            {"10.9.9.8/30", false},  // holds this desk's address and reaches the neighbour 10.9.9.11 alone
            {"10.9.9.0/25", false}, {"10.9.0.0/16", false},
            {"10.0.0.0/8", false},  {"192.168.2.0/24", false},
        };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.network);
        calls.clear();
        sends = 0;
        reset();
        runTask(wol->handleWake(wakePush("w", c.network)));
        EXPECT_EQ(sends, c.sent ? 4 : 0);
        ASSERT_EQ(calls.size(), 1u);
        const Json report = c.sent ? Json{{"wakeId", "w"}, {"sent", true}}
                                   : Json{{"wakeId", "w"}, {"sent", false}, {"reason", "bad_request"}};
        EXPECT_EQ(calls[0].body, report);
    }
}

TEST_F(WakeOnLanTest, HelperWakesAMachineAtMostOnceIn30Seconds) {
    const Json a = {"02:00:00:00:00:0a"};
    const Json b = {"02:00:00:00:00:0b"};
    const Json ac = {"02:00:00:00:00:0c", "02:00:00:00:00:0a"};
    const struct {
        int atMs;
        Json macs;
        bool sent;
    } steps[] = {
        {0, a, true},        {10'000, a, false}, {10'000, b, true}, {29'999, a, false}, {30'000, a, true},
        {31'000, ac, false}, {39'999, b, false}, {40'000, b, true}, {61'000, ac, true},
    };
    const milliseconds start = now;
    int n = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.atMs);
        now = start + milliseconds(step.atMs);
        calls.clear();
        sends = 0;
        const std::string id = "w" + std::to_string(++n);
        runTask(wol->handleWake(wakePush(id, "10.20.0.0/16", step.macs)));
        EXPECT_EQ(sends > 0, step.sent);
        ASSERT_EQ(calls.size(), 1u);
        const Json report = step.sent ? Json{{"wakeId", id}, {"sent", true}}
                                      : Json{{"wakeId", id}, {"sent", false}, {"reason", "not_sent"}};
        EXPECT_EQ(calls[0].body, report);
    }

    // A flood of machines: sixteen MACs within 30 s, four to a message, then nothing more until
    // they age.
    reset();
    now = start;
    const auto wakeMacs = [&](int first, int count) {
        Json macs = Json::array();
        for (int last = first; last < first + count; ++last) {
            macs.push_back(QStringLiteral("02:00:00:00:01:%1").arg(last, 2, 16, QChar('0')).toStdString());
        }
        sends = 0;
        runTask(wol->handleWake(wakePush("f", "10.20.0.0/16", macs)));
        return sends > 0;
    };
    static_assert(WakePacer::kMaxTargets == 16);
    for (int first = 0; first < 16; first += 4) {
        EXPECT_TRUE(wakeMacs(first, 4)) << first;
    }
    EXPECT_FALSE(wakeMacs(16, 1));
    now = start + WakePacer::kPerTarget;
    EXPECT_TRUE(wakeMacs(16, 1));
}

const char* phaseName(WakePhase phase) {
    static const char* names[] = {"asking", "sending", "sent", "refused", "failed", "online", "stillOffline"};
    return names[int(phase)];
}

TEST_F(WakeOnLanTest, WakerPhasesFollowTheServiceAnswers) {
    const Json started{{"wake", {{"wakeId", "k1"}, {"helper", {{"name", " Office PC "}}}}}};
    auto poll = [](const char* state, bool online = false, const char* reason = "") {
        return Answer{Json{{"wake", {{"state", state}, {"reason", reason}, {"online", online}}}}};
    };
    const struct {
        const char* name;
        std::deque<Answer> start;
        std::deque<Answer> polls;
        std::vector<std::string> phases;
        QString text;
        milliseconds took;
    } cases[] = {
        {"refused",
         {failWith(ApiError(404, QStringLiteral("DEVICE_NOT_FOUND"), QStringLiteral("No such desk.")))},
         {},
         {"asking", "refused"},
         "No such desk.",
         milliseconds(0)},
        {"no wake id",
         {Answer{Json{{"wake", {{"helper", {{"name", "X"}}}}}}}},
         {},
         {"asking", "refused"},
         "The wake signal could not be sent. Try again.",
         milliseconds(0)},
        {"helper failed",
         {Answer{started}},
         {poll("sending"), poll("failed", false, "socket_error")},
         {"asking", "sending", "failed"},
         "Office PC could not send the wake signal (its network did not allow the broadcast).",
         milliseconds(1000)},
        {"wake not found",
         {Answer{started}},
         {failWith(ApiError(404, QStringLiteral("WAKE_NOT_FOUND"), "gone"))},
         {"asking", "sending", "failed"},
         "Office PC did not answer. It may have just gone offline; try again.",
         milliseconds(0)},
        {"sending forever",
         {Answer{started}},
         {poll("sending")},
         {"asking", "sending", "failed"},
         "Office PC did not answer. It may have just gone offline; try again.",
         milliseconds(20'000)},
        {"online while sending",
         {Answer{started}},
         {poll("sending", true)},
         {"asking", "sending", "online"},
         "Work laptop is online.",
         milliseconds(0)},
        {"sent then online",
         {Answer{started}},
         {poll("sent"), networkDown(), poll("sent", true)},
         {"asking", "sending", "sent", "online"},
         "Work laptop is online.",
         milliseconds(10'000)},
        {"sent, never online",
         {Answer{started}},
         {poll("sent")},
         {"asking", "sending", "sent", "stillOffline"},
         wakeStillOfflineText("Work laptop"),
         milliseconds(180'000)},
        {"anonymous helper",
         {Answer{Json{{"wake", {{"wakeId", "k2"}, {"helper", {{"name", "  "}}}}}}}},
         {poll("sent", true)},
         {"asking", "sending", "online"},
         "Work laptop is online.",
         milliseconds(0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        calls.clear();
        answers.clear();
        answers[QStringLiteral("/v1/wake")] = c.start;
        answers[QStringLiteral("/v1/wake/k1")] = c.polls;
        answers[QStringLiteral("/v1/wake/k2")] = c.polls;
        AccountDevice device;
        device.deviceId = QStringLiteral("laptop");
        device.name = QStringLiteral("Work laptop");
        const milliseconds started_at = now;
        int afterOnline = 0;
        auto record = [&]() -> QCoro::Task<> {
            ++afterOnline;
            co_return;
        };
        watched = device.deviceId;
        phases.clear();
        runTask(wol->wake(device, record));
        std::vector<std::string> seen;
        for (WakePhase phase : phases) {
            seen.push_back(phaseName(phase));
        }
        EXPECT_EQ(seen, c.phases);
        EXPECT_EQ(wol->wakes().value(device.deviceId).text, c.text);
        EXPECT_EQ(now - started_at, c.took);
        EXPECT_EQ(afterOnline, c.phases.back() == "online" ? 1 : 0);
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls[0].body, (Json{{"deviceId", "laptop"}}));
        for (const Call& call : calls) {
            EXPECT_TRUE(call.account) << call.path.toStdString();
        }
    }
}

TEST_F(WakeOnLanTest, ASecondPressWhileBusyDoesNothing) {
    AccountDevice device;
    device.deviceId = QStringLiteral("laptop");
    answers[QStringLiteral("/v1/wake")] = {Answer{Json{{"wake", {{"wakeId", "k1"}}}}}};
    answers[QStringLiteral("/v1/wake/k1")] = {Answer{Json{{"wake", {{"state", "sending"}}}}}};
    sleepsYield = true;
    bool busy = false;
    // The first wake waits in its first poll's pause while the second press comes.
    auto both = [&]() -> QCoro::Task<> {
        auto first = wol->wake(device);
        busy = wol->wakes().value(device.deviceId).phase == WakePhase::Sending;
        co_await wol->wake(device);
        co_await std::move(first);
    };
    runTask(both());
    EXPECT_TRUE(busy);
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [](const Call& call) { return call.path == QStringLiteral("/v1/wake"); }),
              1);
    EXPECT_EQ(wol->wakes().value(device.deviceId).text, wakeNoAnswerText(QStringLiteral("another desk")));
}

TEST_F(WakeOnLanTest, AWakeThatReachedOnlineIsForgottenOnceTheDeskSleepsAgain) {
    AccountDevice device;
    device.deviceId = QStringLiteral("laptop");
    answers[QStringLiteral("/v1/wake")] = {Answer{Json{{"wake", {{"wakeId", "k1"}}}}}};
    answers[QStringLiteral("/v1/wake/k1")] = {Answer{Json{{"wake", {{"state", "sent"}, {"online", true}}}}}};
    runTask(wol->wake(device));
    ASSERT_EQ(wol->wakes().value(device.deviceId).phase, WakePhase::Online);
    const milliseconds onlineAt = now;

    const struct {
        const char* name;
        const char* status;
        milliseconds refreshStart;
        bool removed;
    } cases[] = {
        {"still online", "online", onlineAt + milliseconds(1), false},
        {"refresh began before the wake ended", "offline", onlineAt - milliseconds(1), false},
        {"asleep again", "offline", onlineAt, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        device.status = QString::fromUtf8(c.status);
        EXPECT_EQ(wol->forgetEndedWakes({device}, c.refreshStart), c.removed);
        EXPECT_EQ(wol->wakes().contains(device.deviceId), !c.removed);
    }
    runTask(wol->wake(device));  // the button works again
    EXPECT_EQ(wol->wakes().value(device.deviceId).phase, WakePhase::Online);
}

TEST_F(WakeOnLanTest, DeletingWithAnEarlierTokenClearsTheTargetAndOnlyASuccessTheFlag) {
    const QString oldDevice = QStringLiteral("dev-old");
    const QString oldKey = WakeOnLan::reportedKey(kEndpoint, oldDevice);
    const struct {
        const char* name;
        bool deleted;
    } cases[] = {{"deleted", true}, {"refused", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        runTask(wol->setEnabled(true));
        authenticate();
        ASSERT_TRUE(wol->reported());
        preferences.setValue(oldKey, true);
        auto doDelete = [&c]() -> QCoro::Task<> {
            if (!c.deleted) {
                throw ApiError(401, std::nullopt, QStringLiteral("Not deleted"));
            }
            co_return;
        };
        runTask(wol->deleteAtService(doDelete, oldDevice, kEndpoint));
        EXPECT_FALSE(wol->reported());
        EXPECT_FALSE(wol->stored().has_value());
        EXPECT_EQ(preferences.value(oldKey).has_value(), !c.deleted);
        EXPECT_TRUE(flagSet()) << "the current device's flag is not the one deleted";
    }
}

TEST_F(WakeOnLanTest, EveryRunStopsWhenTheComponentGoesMidway) {
    runTask(wol->setEnabled(true));
    authenticate();
    AccountDevice polled;
    polled.deviceId = QStringLiteral("polled");
    AccountDevice asked;
    asked.deviceId = QStringLiteral("asked");
    answers[QStringLiteral("/v1/wake")] = {Answer{Json{{"wake", {{"wakeId", "k1"}}}}}};
    answers[QStringLiteral("/v1/wake/k1")] = {Answer{Json{{"wake", {{"state", "sent"}}}}}};
    answersTake = milliseconds(5);
    sleepsYield = true;
    const Json push{
        {"type", "wol.wake"}, {"wakeId", "w1"}, {"macs", {"02:00:00:00:00:0b"}}, {"network", "10.20.0.0/16"}};

    std::vector<QCoro::Task<>> runs;
    runs.push_back(wol->wake(polled));
    QTimer deadline;
    deadline.start(5000);
    while (wol->wakes().value(polled.deviceId).phase != WakePhase::Sent && deadline.isActive()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }
    ASSERT_EQ(wol->wakes().value(polled.deviceId).phase, WakePhase::Sent);
    runs.push_back(wol->wake(asked));        // waits for the service's answer
    runs.push_back(wol->handleWake(push));   // pauses between its two rounds
    runs.push_back(wol->sync(true));         // posts the target
    runs.push_back(wol->sync(true));         // waits for its turn
    runs.push_back(wol->setEnabled(false));  // waits for its turn too
    const auto callsBefore = calls.size();
    const int notifiedBefore = notified;
    wol.reset();

    const auto allEnded = [&] {
        return std::all_of(runs.begin(), runs.end(), [](const QCoro::Task<>& run) { return run.isReady(); });
    };
    while (!allEnded() && deadline.isActive()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }
    EXPECT_TRUE(allEnded());
    EXPECT_EQ(calls.size(), callsBefore) << "no request after the component went";
    EXPECT_EQ(notified, notifiedBefore);
}

}  // namespace
}  // namespace corvane::wol
