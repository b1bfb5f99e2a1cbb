// The pure rules of holding a session: the deadline, the claim, which answer belongs to which
// claim, the checks on the service's answer and the status sentences.
#include <gtest/gtest.h>

#include "corvane/testing/print_qstring.h"
#include "session/resume.h"

using namespace corvane;
using Json = nlohmann::ordered_json;
using std::chrono::microseconds;

TEST(ResumeRules, TheDeadlineCountsFromTheEarlierOfFiveSecondsAgoAndTheLastFrame) {
    const qint64 now = 100000;
    EXPECT_EQ(holdDeadline(now, now - 2000, 10), now + 5000);  // last frame 2 s ago
    EXPECT_EQ(holdDeadline(now, now - 8000, 10), now + 2000);  // last frame 8 s ago
    EXPECT_EQ(holdDeadline(now, now, 0), 0);                   // no grace
    EXPECT_EQ(holdDeadline(now, now, 45), 0);                  // not a grace the service may give
    EXPECT_EQ(holdDeadline(now, now, Json("20")), 0);
}

TEST(ResumeRules, TheClaimSendsTheOtherHeldIdsOnlyWhenTheServiceResumesSeveral) {
    EXPECT_FALSE(resumeClaim({}, true).resume);
    const ResumeClaim one = resumeClaim({"a"}, true);
    EXPECT_EQ(one.resume, "a");
    EXPECT_FALSE(one.resumeMore);
    const ResumeClaim many = resumeClaim({"a", "b", "c"}, true);
    EXPECT_EQ(many.resume, "a");
    EXPECT_EQ(many.resumeMore, (QStringList{"b", "c"}));
    EXPECT_FALSE(resumeClaim({"a", "b"}, false).resumeMore);
}

TEST(ResumeRules, EachClaimFindsItsOwnAnswer) {
    const Json message = {
        {"type", "authenticated"},
        {"resume", {{"sessionId", "a"}, {"resumed", true}}},
        {"resumeMore", {"junk", {{"sessionId", "c"}}, {{"sessionId", "b"}, {"resumed", false}}}}};
    const QStringList claimed{"a", "b", "c"};
    EXPECT_EQ(resumeAnswerFor(message, claimed, QString("a")), message["resume"]);
    EXPECT_EQ(resumeAnswerFor(message, claimed, QString("b")), message["resumeMore"][2]);
    EXPECT_EQ(resumeAnswerFor(message, claimed, QString("c")), message["resumeMore"][1]);
    EXPECT_FALSE(resumeAnswerFor(message, claimed, QString("d")));  // never claimed
    EXPECT_FALSE(resumeAnswerFor(message, claimed, std::nullopt));
    EXPECT_FALSE(resumeAnswerFor({{"resumeMore", "b"}}, claimed, QString("b")));
}

namespace {

const Json kExpected = {
    {"id", "s1"}, {"mode", "attended"}, {"hostDeviceId", "H"}, {"controllerDeviceId", "C"}};

Json standing(Json session, Json extra = Json::object()) {
    Json answer = {{"resumed", true}, {"sessionId", "s1"}, {"session", std::move(session)}};
    answer.update(extra);
    return answer;
}

Json sessionWith(const char* key, Json value) {
    Json session = {{"id", "s1"}, {"mode", "attended"}, {"hostDeviceId", "H"}, {"controllerDeviceId", "C"}};
    session[key] = std::move(value);
    return session;
}

}  // namespace

TEST(ResumeRules, AnAnswerThatDoesNotMatchTheHeldSessionIsTampered) {
    const struct {
        const char* what;
        Json answer;
    } cases[] = {
        {"no session object", {{"resumed", true}, {"sessionId", "s1"}, {"session", "s1"}}},
        {"another claimed id",
         {{"resumed", true}, {"sessionId", "s2"}, {"session", sessionWith("id", "s1")}}},
        {"another session id", standing(sessionWith("id", "s2"))},
        {"unattended for an attended session", standing(sessionWith("mode", "unattended"))},
        {"another host", standing(sessionWith("hostDeviceId", "X"))},
        {"another controller", standing(sessionWith("controllerDeviceId", "X"))},
    };
    for (const auto& c : cases) {
        for (const QString role : {"host", "controller"}) {
            EXPECT_EQ(resumeOutcome(c.answer, kExpected, role).toString(), "ResumeOutcome(tampered)")
                << c.what;
        }
    }
}

TEST(ResumeRules, AStandingSessionResumesWithThePartnersGrace) {
    const ResumeOutcome plain = resumeOutcome(standing(sessionWith("mode", "attended")), kExpected, "host");
    EXPECT_EQ(plain.toString(), "ResumeOutcome(resumed, peerAway: false, peerGraceSeconds: none)");
    EXPECT_EQ(plain.session["id"], "s1");

    const struct {
        Json grace;
        const char* shown;
    } graces[] = {{"12.2", "13"}, {true, "1"}, {45, "30"},    {"", "0"},
                  {"soon", "0"},  {-4, "0"},   {nullptr, "0"}};
    for (const auto& g : graces) {
        const Json answer =
            standing(sessionWith("mode", "attended"), {{"peerAway", true}, {"peerGraceSeconds", g.grace}});
        EXPECT_EQ(resumeOutcome(answer, kExpected, "controller").toString(),
                  QString("ResumeOutcome(resumed, peerAway: true, peerGraceSeconds: %1)").arg(g.shown))
            << g.grace.dump();
    }
}

TEST(ResumeRules, ASessionThatIsOverKeepsTheServicesReasonAndEnder) {
    EXPECT_EQ(resumeOutcome({{"resumed", false}, {"reason", "host_stopped"}, {"endedBy", "host"}}, kExpected,
                            "controller")
                  .toString(),
              "ResumeOutcome(over, host_stopped, host)");
    EXPECT_EQ(resumeOutcome({{"resumed", false}}, kExpected, "host").toString(),
              "ResumeOutcome(over, connection_lost, none)");
    EXPECT_EQ(resumeOutcome(Json(), kExpected, "host").toString(),
              "ResumeOutcome(over, connection_lost, none)");
    // An ender without a reason means nothing; an ender that is no role is dropped.
    EXPECT_EQ(resumeOutcome({{"resumed", false}, {"endedBy", "host"}}, kExpected, "host").toString(),
              "ResumeOutcome(over, connection_lost, none)");
    EXPECT_EQ(resumeOutcome({{"resumed", false}, {"reason", "presence_timeout"}, {"endedBy", "service"}},
                            kExpected, "host")
                  .toString(),
              "ResumeOutcome(over, presence_timeout, none)");
}

TEST(ResumeRules, CountdownsRoundUpAndSentencesNameThePartnerSafely) {
    EXPECT_EQ(countdownSeconds(microseconds(3200000)), 4);
    EXPECT_EQ(countdownSeconds(microseconds(3000000)), 3);
    EXPECT_EQ(countdownSeconds(microseconds(0)), 0);
    EXPECT_EQ(countdownSeconds(microseconds(-5)), 0);
    EXPECT_EQ(holdCountdown(4), "If the service isn't back in 4 s, the session ends.");
    EXPECT_EQ(partnerAwayCountdown(10), "The session ends in 10 s if it isn't back.");
    EXPECT_EQ(
        partnerAwayText("Office PC"),
        "Office PC lost its connection to the Corvane service. The session continues while it reconnects.");
    EXPECT_EQ(partnerAwayText(QString::fromUtf8("\u202e")).left(16), "The other device");
}
