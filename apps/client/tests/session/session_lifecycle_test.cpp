// Two desks through the real local service: request, consent, refusal, time-out, cancel, a busy
// host, refusal memory, ends from either side, permission changes with their epochs, a peer
// connection's interruption, messages a party in the middle changed, and a closed tab's request.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <functional>

#include "peer/session_media.h"
#include "rtc/peer_connection.h"
#include "session/session_record.h"
#include "support/desk_fixture.h"
#include "wire/desk_ids.h"

using namespace corvane;
using corvane::testing::DeskStorage;
using corvane::testing::runTask;
using corvane::testing::waitUntil;

namespace {

class SessionLifecycleTest : public corvane::testing::DeskFixture {
protected:
    void SetUp() override {
        service::ServiceConfig config;
        config.limits.requestWindowMs = 3000;  // short enough to see a request expire
        startService(config);
        host_ = onlineDesk(hostStorage_, "Office PC");
        controller_ = onlineDesk(controllerStorage_, "Laptop");
        // Media is not part of these tests.
        withoutMedia(*host_);
        withoutMedia(*controller_);
    }

    // The controller asks; both desks see the pending request.
    void requestSession() {
        runTask(controller_->request(host_->publicId()));
        ASSERT_TRUE(waitUntil([&] { return host_->pending() && controller_->pending(); }));
    }

    void acceptWith(ConsentChoice choice) {
        runTask(host_->consent(true, std::nullopt, choice));
        ASSERT_TRUE(waitUntil([&] { return host_->active() && controller_->active(); }));
    }

    DeskStorage hostStorage_;
    DeskStorage controllerStorage_;
    std::unique_ptr<DeskClient> host_;
    std::unique_ptr<DeskClient> controller_;
};

QSet<QString> setOf(std::initializer_list<const char*> ids) {
    QSet<QString> out;
    for (const char* id : ids) {
        out.insert(id);
    }
    return out;
}

}  // namespace

TEST_F(SessionLifecycleTest, LocalRefusalsComeBeforeAnyRequest) {
    EXPECT_THROW(runTask(controller_->request("12345")), StateError);
    try {
        runTask(controller_->request(controller_->publicId()));
        FAIL();
    } catch (const StateError& e) {
        EXPECT_STREQ(e.what(),
                     "That is this desk's own ID. Enter the ID of the desk you want to connect to.");
    }
    ASSERT_NO_FATAL_FAILURE(requestSession());
    try {
        runTask(controller_->request(host_->publicId()));
        FAIL();
    } catch (const StateError& e) {
        EXPECT_STREQ(e.what(), "End the current session first");
    }
}

TEST_F(SessionLifecycleTest, AcceptWithANarrowerGrant) {
    ASSERT_NO_FATAL_FAILURE(requestSession());
    EXPECT_EQ(controller_->display(), "Waiting for approval from Office PC (" + host_->publicId().left(3) +
                                          " " + host_->publicId().mid(3, 3) + " " + host_->publicId().mid(6) +
                                          ")");
    EXPECT_EQ(host_->display(), "Incoming connection");
    EXPECT_EQ(host_->peerName(), "Laptop");
    ConsentChoice choice;
    choice.chat = false;
    choice.filesFromHost = false;
    ASSERT_NO_FATAL_FAILURE(acceptWith(choice));
    // The host offers no keyboard here (no input helper probed) and no sound.
    EXPECT_EQ(host_->capabilities(), setOf({"screen.view", "files.send"}));
    EXPECT_EQ(controller_->capabilities(), setOf({"screen.view", "files.send"}));
    EXPECT_EQ(controller_->display(), "Establishing encrypted connection");
    EXPECT_FALSE(controller_->canControl());
}

TEST_F(SessionLifecycleTest, DeclineEndsBothSidesWithTheirTexts) {
    ASSERT_NO_FATAL_FAILURE(requestSession());
    EXPECT_FALSE(controller_->lastUnattended());
    EXPECT_FALSE(host_->hostNoticeAt());
    runTask(host_->consent(false));
    ASSERT_TRUE(waitUntil([&] { return !host_->session() && !controller_->session(); }));
    EXPECT_EQ(controller_->display(), "Office PC declined the request");
    EXPECT_EQ(host_->hostNotice(), "You declined the request");
    ASSERT_TRUE(host_->hostNoticeAt());
    EXPECT_LE(host_->hostNoticeAt()->msecsTo(QDateTime::currentDateTime()), 5000);
    EXPECT_EQ(host_->display(), "Ready to connect");
    EXPECT_EQ(controller_->ownRefusal(host_->publicId()), OwnRefusal::Request);
}

TEST_F(SessionLifecycleTest, AnUnansweredRequestTimesOutOnBothSides) {
    ASSERT_NO_FATAL_FAILURE(requestSession());
    // The countdown the host sees is the window the request really has.
    ASSERT_TRUE(host_->requestDeadline());
    EXPECT_LE(QDateTime::currentDateTimeUtc().msecsTo(*host_->requestDeadline()), 3100);
    ASSERT_TRUE(waitUntil([&] { return !host_->session() && !controller_->session(); }, 8000));
    EXPECT_EQ(host_->hostNotice(), "You missed a request from Laptop");
    EXPECT_EQ(controller_->display(), "Office PC didn't answer in time");
}

TEST_F(SessionLifecycleTest, TheControllerCancels) {
    ASSERT_NO_FATAL_FAILURE(requestSession());
    EXPECT_EQ(controller_->ownStopCode(), "request_cancelled");
    runTask(controller_->end(controller_->ownStopCode()));
    EXPECT_EQ(controller_->display(), "You cancelled the request");
    ASSERT_TRUE(waitUntil([&] { return !host_->session(); }));
    EXPECT_EQ(host_->hostNotice(), "Laptop cancelled the request");
    // Cancelling a request this quickly counts as no refusal by the host.
    EXPECT_EQ(controller_->ownRefusal(host_->publicId()), OwnRefusal::None);
}

TEST_F(SessionLifecycleTest, CancellingRightAfterTheServiceTookTheRequestReachesTheHost) {
    // The end may come before the service's announcement of the request reaches the controller;
    // either way the host stops asking long before the request would time out.
    runTask(controller_->request(host_->publicId()));
    runTask(controller_->end(controller_->ownStopCode()));
    EXPECT_EQ(controller_->display(), "You cancelled the request");
    ASSERT_TRUE(waitUntil([&] { return !host_->session(); }));
    EXPECT_NE(host_->hostNotice(), "You missed a request from Laptop") << "the request timed out instead";
    EXPECT_FALSE(controller_->session());
    // A request still open at the host would make this one busy.
    runTask(controller_->request(host_->publicId()));
    ASSERT_TRUE(waitUntil([&] { return host_->pending() && controller_->pending(); }));
}

TEST_F(SessionLifecycleTest, ASecondRequestIsDeclinedAsBusyWithoutHarmingTheSession) {
    ASSERT_NO_FATAL_FAILURE(requestSession());
    ASSERT_NO_FATAL_FAILURE(acceptWith(ConsentChoice()));
    const QString running = host_->session() ? QString::fromStdString((*host_->session())["id"]) : QString();

    DeskStorage otherStorage;
    auto other = onlineDesk(otherStorage, "Stranger");
    withoutMedia(*other);
    runTask(other->request(host_->publicId()));
    ASSERT_TRUE(waitUntil([&] {
        return !other->session() && !other->requesting() && other->display() != "Waiting for approval";
    }));
    ASSERT_TRUE(waitUntil([&] { return other->display() == "Office PC declined the request"; }))
        << other->display().toStdString();
    ASSERT_TRUE(host_->session());
    EXPECT_EQ(QString::fromStdString((*host_->session())["id"]), running);
    EXPECT_TRUE(host_->active());
    EXPECT_TRUE(controller_->active());
}

TEST_F(SessionLifecycleTest, EndFromEitherSideWithTheRightTexts) {
    struct Case {
        bool hostEnds;
        const char* hostLine;
        const char* controllerLine;
    } cases[] = {{true, "You ended the session", "Office PC ended the session"},
                 {false, "Laptop ended the session", "You ended the session"}};
    for (const auto& c : cases) {
        ASSERT_NO_FATAL_FAILURE(requestSession());
        ASSERT_NO_FATAL_FAILURE(acceptWith(ConsentChoice()));
        DeskClient& ender = c.hostEnds ? *host_ : *controller_;
        runTask(ender.end(ender.ownStopCode()));
        ASSERT_TRUE(waitUntil([&] { return !host_->session() && !controller_->session(); }));
        EXPECT_EQ(host_->hostNotice(), c.hostLine);
        EXPECT_EQ(controller_->display(), c.controllerLine);
        EXPECT_EQ(host_->display(), "Ready to connect");
    }
}

TEST_F(SessionLifecycleTest, NarrowingAndWideningRaiseTheEpochOnBothSides) {
    ASSERT_NO_FATAL_FAILURE(requestSession());
    ASSERT_NO_FATAL_FAILURE(acceptWith(ConsentChoice()));
    EXPECT_EQ(host_->epoch(), 0);
    EXPECT_TRUE(controller_->capabilities().contains("chat"));

    runTask(host_->setPermission("chat", false));
    EXPECT_FALSE(host_->capabilities().contains("chat"));  // at once on the host
    ASSERT_TRUE(waitUntil([&] { return controller_->epoch() == 1 && host_->epoch() == 1; }));
    EXPECT_FALSE(controller_->capabilities().contains("chat"));

    runTask(host_->setPermission("chat", true));
    ASSERT_TRUE(
        waitUntil([&] { return controller_->epoch() == 2 && controller_->capabilities().contains("chat"); }));
    EXPECT_TRUE(host_->capabilities().contains("chat"));

    // Something the controller never asked for, or this desk does not offer, is never added.
    runTask(host_->setPermission("audio.listen", true));
    EXPECT_FALSE(waitUntil([&] { return controller_->epoch() == 3; }, 1000));
}

TEST_F(SessionLifecycleTest, RefusalMemoryAndTheServiceWait) {
    runTask(controller_->saveDevice(host_->publicId(), "Front office"));
    // Ask too often: the service answers with a wait, which the controller remembers per desk.
    std::optional<ApiError> limited;
    for (int i = 0; i < 20 && !limited; ++i) {
        try {
            runTask(controller_->request(host_->publicId()));
            ASSERT_TRUE(waitUntil([&] { return host_->pending() && controller_->pending(); }));
            runTask(controller_->end(controller_->ownStopCode()));
            ASSERT_TRUE(waitUntil([&] { return !host_->session(); }));
        } catch (const ApiError& e) {
            limited = e;
        }
    }
    ASSERT_TRUE(limited);
    EXPECT_EQ(limited->code, "RATE_LIMITED");
    EXPECT_EQ(limited->cause, "pair_limit");
    // The refusal names the desk as this desk saved it.
    EXPECT_TRUE(limited->message.startsWith("Too many requests to Front office. Wait "))
        << limited->message.toStdString();
    const auto wait = controller_->waitFor(host_->publicId(), false);
    ASSERT_TRUE(wait);
    const auto until = controller_->waitUntil(host_->publicId(), false);
    ASSERT_TRUE(until);
    EXPECT_NEAR(QDateTime::currentDateTimeUtc().msecsTo(*until), wait->count(), 1000);
    EXPECT_FALSE(controller_->waitUntil("987654321", false));
    ASSERT_TRUE(controller_->waitText(host_->publicId(), false));
    EXPECT_TRUE(controller_->waitText(host_->publicId(), false)->startsWith("This desk isn't taking"));
    EXPECT_FALSE(controller_->waitFor("987654321", false));
}

TEST_F(SessionLifecycleTest, APeerCannotEndASessionInTheServicesName) {
    ASSERT_NO_FATAL_FAILURE(requestSession());
    ASSERT_NO_FATAL_FAILURE(acceptWith(ConsentChoice()));
    EndOptions fromPeer;
    fromPeer.fromPeer = true;
    runTask(controller_->end("account_suspended", fromPeer));
    EXPECT_EQ(controller_->display(), "Office PC ended the session");
}

TEST_F(SessionLifecycleTest, AnInterruptedConnectionHasTenSecondsToComeBack) {
    ASSERT_NO_FATAL_FAILURE(requestSession());
    ASSERT_NO_FATAL_FAILURE(acceptWith(ConsentChoice()));
    controller_->peerStateChanged(rtc::PeerState::Connected);
    EXPECT_EQ(controller_->display(), "Connected");
    EXPECT_TRUE(controller_->peerConnected());

    // Back within the time: the session goes on as before.
    const QString interrupted = "The connection was interrupted. Waiting for it to come back…";
    controller_->peerStateChanged(rtc::PeerState::Disconnected);
    EXPECT_EQ(controller_->display(), interrupted);
    EXPECT_TRUE(controller_->peerInterrupted());
    controller_->peerStateChanged(rtc::PeerState::Connected);
    EXPECT_EQ(controller_->display(), "Connected");
    EXPECT_FALSE(controller_->peerInterrupted());
    EXPECT_TRUE(controller_->active());

    // Not back: the session ends 10 s after the interruption began, however often it is reported.
    QElapsedTimer since;
    since.start();
    controller_->peerStateChanged(rtc::PeerState::Disconnected);
    QTimer::singleShot(6000, controller_.get(),
                       [this] { controller_->peerStateChanged(rtc::PeerState::Disconnected); });
    ASSERT_TRUE(waitUntil([&] { return !controller_->session(); }, 20000));
    EXPECT_GE(since.elapsed(), 9500);
    EXPECT_LT(since.elapsed(), 14000);
    EXPECT_EQ(controller_->display(), "The connection was lost");
    ASSERT_TRUE(waitUntil([&] { return !host_->session(); }));
    EXPECT_EQ(host_->hostNotice(), "The connection was lost");

    // A failed connection ends at once.
    ASSERT_NO_FATAL_FAILURE(requestSession());
    ASSERT_NO_FATAL_FAILURE(acceptWith(ConsentChoice()));
    controller_->peerStateChanged(rtc::PeerState::Failed);
    // Well before an interruption's ten seconds.
    ASSERT_TRUE(waitUntil([&] { return !controller_->session(); }, 8000));
    EXPECT_EQ(controller_->display(), "The connection was lost");
}

TEST_F(SessionLifecycleTest, AChangedRepeatOfTheRequestOrAcceptanceEndsTheSessionForSafety) {
    struct Case {
        const char* type;
        const char* key;  // changed in the repeat; none: repeated as it is
        bool accepted;
    } cases[] = {{"session.requested", nullptr, false},
                 {"session.requested", "hostDeviceId", false},
                 {"session.requested", "mode", false},
                 {"session.accepted", nullptr, true},
                 {"session.accepted", "controllerDeviceId", true},
                 {"session.accepted", "mode", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + (c.key != nullptr ? c.key : "unchanged"));
        ASSERT_NO_FATAL_FAILURE(requestSession());
        if (c.accepted) {
            ASSERT_NO_FATAL_FAILURE(acceptWith(ConsentChoice()));
        }
        ASSERT_TRUE(host_->session().has_value());
        Json session = *host_->session();
        if (c.key != nullptr) {
            session[c.key] = std::string(c.key) == "mode" ? "unattended" : "someone-else";
        }
        bool marked = false;
        // The connection ends with this round, however it ends.
        const QObject round;
        QObject::connect(host_.get(), &DeskClient::eventHandled, &round,
                         [&](const QString& type) { marked = marked || type == "marker"; });
        const std::string hostId = host_->deviceId().toStdString();
        ASSERT_TRUE(service_->sendToDesk(hostId, {{"type", c.type}, {"session", session}}));
        ASSERT_TRUE(service_->sendToDesk(hostId, {{"type", "marker"}}));
        ASSERT_TRUE(waitUntil([&] { return marked; }));
        if (c.key == nullptr) {
            EXPECT_TRUE(host_->session().has_value());
            EXPECT_EQ(host_->pending(), !c.accepted);
            runTask(controller_->end(controller_->ownStopCode()));
        } else {
            EXPECT_FALSE(host_->session());
            EXPECT_EQ(host_->hostNotice(),
                      "The service changed this session's details; it was ended for safety");
        }
        ASSERT_TRUE(waitUntil([&] { return !host_->session() && !controller_->session(); }));
    }
}

TEST_F(SessionLifecycleTest, TheAddressBookTellsWhetherASavedDeskIsOnlineWhereItShowsIt) {
    runTask(controller_->saveDevice(host_->publicId(), "Office"));
    const auto statusOf = [&] {
        runTask(controller_->refresh());
        for (const Json& entry : controller_->addressBook()) {
            if (entry.value("publicId", "") == host_->publicId().toStdString()) {
                return QString::fromStdString(entry.value("status", "(none)"));
            }
        }
        return QStringLiteral("(not saved)");
    };
    EXPECT_EQ(statusOf(), "online");
    const auto showOnline = [&](bool visible) {
        runTask(host_->api("PUT", QStringLiteral("/v1/devices/me/presence"), Json{{"visible", visible}}));
    };
    showOnline(false);
    EXPECT_EQ(statusOf(), "(none)");
    showOnline(true);
    runTask(host_->goOffline(false));
    EXPECT_TRUE(waitUntil([&] { return statusOf() == "offline"; })) << statusOf().toStdString();
}

TEST_F(SessionLifecycleTest, RefusalsReadAsTheControllerSeesThem) {
    runTask(controller_->saveDevice(host_->publicId(), "Office"));
    // The service's refusal of every request from now on.
    const auto refuse = [&](int status, const char* code, const char* cause = nullptr,
                            std::optional<int> retryAfter = std::nullopt) {
        service::Json refusal = {{"method", "POST"},
                                 {"path", "/v1/sessions"},
                                 {"status", status},
                                 {"code", code},
                                 {"message", "The service says no."}};
        if (cause != nullptr) {
            refusal["cause"] = cause;
        }
        if (retryAfter) {
            refusal["retryAfter"] = *retryAfter;
        }
        service_->setRefusals({service::readRefusal(refusal)});
    };
    const auto refusedWith = [&](const QString& deskId, bool unattended = false) -> QString {
        try {
            runTask(controller_->request(deskId, unattended));
        } catch (const ApiError& e) {
            EXPECT_FALSE(controller_->requesting());
            return QString::fromUtf8(e.what());
        }
        ADD_FAILURE() << "the request went through";
        return {};
    };
    struct Case {
        std::function<void()> refusal;
        QString target;
        const char* line;
    } cases[] = {
        {[&] { service_->setRefusals({}); }, "987654321",
         "This desk is not available. It may be offline, busy or the ID may be wrong."},
        {[&] { refuse(409, "TARGET_UNAVAILABLE", "offline_notified"); }, host_->publicId(),
         "This desk is offline. Its owner has been notified."},
        {[&] { refuse(409, "TARGET_UNAVAILABLE", "offline_recorded"); }, host_->publicId(),
         "This desk is offline. Its owner will see that you tried when it is back online."},
        {[&] { refuse(409, "CAPABILITY_UNAVAILABLE"); }, host_->publicId(),
         "That desk cannot share its screen."},
        {[&] { refuse(429, "RATE_LIMITED"); }, host_->publicId(),
         "Too many connection requests. Wait a few minutes before trying again."},
        {[&] { refuse(403, "SOMETHING_NEW"); }, host_->publicId(), "The service says no."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        c.refusal();
        EXPECT_EQ(refusedWith(c.target), c.line);
        EXPECT_EQ(controller_->display(), c.line);
    }

    // A pair-limit wait names the desk as it is saved here; the display keeps its line and the
    // wait is told on its own.
    refuse(429, "RATE_LIMITED", "pair_limit", 120);
    const QString before = controller_->display();
    EXPECT_EQ(refusedWith(host_->publicId()), "Too many requests to Office. Wait 2 min before trying again.");
    EXPECT_EQ(controller_->display(), before);
    EXPECT_EQ(controller_->waitText(host_->publicId(), false),
              "This desk isn't taking new requests right now. Try again in 2 min.");
    // An unattended request's pair-limit wait keeps that wording, and the saved name, while it lasts.
    const QString pairLimitLine = "Too many requests to Office. Wait 2 min before trying again.";
    EXPECT_EQ(refusedWith(host_->publicId(), true), pairLimitLine);
    EXPECT_EQ(controller_->waitText(host_->publicId(), true), pairLimitLine);
}

TEST_F(SessionLifecycleTest, ARequestOfATabClosedBeforeItsEchoIsCancelled) {
    DeskClient* tab = controller_->openSession();
    ASSERT_NE(tab, nullptr);
    withoutMedia(*tab);
    bool hostAsked = false;
    QObject::connect(host_.get(), &DeskClient::eventHandled,
                     [&](const QString& type) { hostAsked = hostAsked || type == "session.requested"; });
    // The tab goes while its request is on its way, before the service's echo can arrive.
    const auto ask = [tab, target = host_->publicId()]() -> QCoro::Task<> {
        try {
            co_await tab->request(target);
        } catch (...) {
        }
    };
    ask();
    ASSERT_TRUE(tab->requesting());
    runTask(controller_->closeSession(tab));
    ASSERT_TRUE(waitUntil([&] { return hostAsked && !host_->session(); }, 15000));
    EXPECT_EQ(host_->hostNotice(), "Laptop cancelled the request");
    EXPECT_FALSE(controller_->session());
}

TEST_F(SessionLifecycleTest, CandidatesBeforeTheDescriptionAreKeptOnlyUpToTheirBound) {
    ASSERT_NO_FATAL_FAILURE(requestSession());
    ASSERT_NO_FATAL_FAILURE(acceptWith(ConsentChoice()));
    int handled = 0;
    QObject::connect(host_.get(), &DeskClient::eventHandled,
                     [&](const QString& type) { handled += type == "signal" ? 1 : 0; });
    // A partner floods candidates before it ever sends its offer.
    const int sent = 3 * static_cast<int>(kMaxPendingCandidates);
    const std::string sessionId = textOf(*controller_->session(), "id").toStdString();
    for (int i = 0; i < sent; ++i) {
        const std::string candidate =
            "candidate:1 1 udp 2122260223 192.0.2.1 " + std::to_string(20000 + i) + " typ host";
        controller_->send({{"type", "signal"},
                           {"sessionId", sessionId},
                           {"kind", "candidate"},
                           {"payload", {{"candidate", candidate}, {"sdpMid", "0"}, {"sdpMLineIndex", 0}}}});
    }
    ASSERT_TRUE(waitUntil([&] { return handled == sent; })) << handled;
    EXPECT_EQ(host_->pendingCandidateCount(), static_cast<int>(kMaxPendingCandidates));
    EXPECT_TRUE(host_->active());
}

TEST_F(SessionLifecycleTest, ATabWhoseSessionEndsRefreshesItsLists) {
    DeskClient* tab = controller_->openSession();
    ASSERT_NE(tab, nullptr);
    withoutMedia(*tab);
    runTask(tab->request(host_->publicId()));
    ASSERT_TRUE(waitUntil([&] { return host_->pending() && tab->pending(); }));
    const std::string id = tab->session()->value("id", "");
    runTask(host_->consent(true, std::nullopt, ConsentChoice()));
    ASSERT_TRUE(waitUntil([&] { return host_->active() && tab->active(); }));
    runTask(tab->end(tab->ownStopCode()));
    const auto endedInHistory = [&](const DeskClient& desk) {
        return std::any_of(desk.history().begin(), desk.history().end(), [&](const Json& entry) {
            return entry.value("id", "") == id && entry.value("state", "") == "ended";
        });
    };
    EXPECT_TRUE(waitUntil([&] { return endedInHistory(*tab); }, 5000));
    EXPECT_TRUE(waitUntil([&] { return endedInHistory(*controller_); }, 5000));
}

TEST_F(SessionLifecycleTest, TheControllersLineSaysWhatTheSessionAllows) {
    EXPECT_TRUE(controller_->everOnline());
    ASSERT_NO_FATAL_FAILURE(requestSession());
    ConsentChoice choice;
    choice.chat = false;
    ASSERT_NO_FATAL_FAILURE(acceptWith(choice));
    // Without a peer connection the line is the status, and the host offers its switches.
    EXPECT_EQ(controller_->controllerStatusLine(), "Establishing encrypted connection");
    EXPECT_EQ(controller_->controllerSummary(), "Establishing encrypted connection");
    EXPECT_EQ(host_->hostPermissionChoices(),
              (QStringList{"chat", "files.send", "files.receive", "clipboard.write", "clipboard.read"}));
    EXPECT_TRUE(controller_->hostPermissionChoices().isEmpty());
    EXPECT_FALSE(host_->remoteControlLive());

    controller_->onPeerConnected();
    const QString publicId = formatDeskId(host_->publicId());
    EXPECT_EQ(
        controller_->controllerStatusLine(),
        "Connected to Office PC (" + publicId + ") · View only · this desk doesn't offer remote control");

    // A message the controller cannot use leaves an error line the person can dismiss.
    runTask(controller_->receiveControl(Json::parse(R"({"v":1,"type":5})"),
                                        textOf(*controller_->session(), "id")));
    EXPECT_TRUE(controller_->error().startsWith("A message from your partner could not be used: "));
    controller_->dismissError();
    EXPECT_EQ(controller_->error(), "");
}
