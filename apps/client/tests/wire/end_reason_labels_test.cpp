#include "wire/end_reason_labels.h"

#include <gtest/gtest.h>

#include "corvane/testing/print_qstring.h"

using namespace corvane;
using json = nlohmann::ordered_json;

namespace {

using std::nullopt;

struct LabelCase {
    const char* reason;
    const char* role;
    std::optional<QString> peer;
    std::optional<QString> ender;
    QString label;
};

void expectLabels(const std::vector<LabelCase>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.reason) + " / " + c.role);
        EXPECT_EQ(endReasonLabel(c.reason, c.role, c.peer, c.ender), c.label);
    }
}

}  // namespace

TEST(EndReasonLabel, EachRoleSeesItsOwnTextWithThePeersName) {
    expectLabels({
        {"host_stopped", "controller", "Office PC", nullopt, "Office PC ended the session"},
        {"host_stopped", "controller", "", nullopt, "The host ended the session"},
        {"host_stopped", "controller", "   ", nullopt, "The host ended the session"},
        {"host_stopped", "controller", "  Office PC ", nullopt, "Office PC ended the session"},
        {"host_stopped", "host", "Office PC", nullopt, "You ended the session"},
        {"host_stopped", "", "Office PC", nullopt, "Ended by the host"},
        {" host_stopped ", "viewer", nullopt, nullopt, "Ended by the host"},
        {"request_timeout", "host", nullopt, nullopt, "You missed a request from a controller"},
        {"request_timeout", "host", "Ana", nullopt, "You missed a request from Ana"},
        {"request_timeout", "controller", nullopt, nullopt, "The host didn't answer in time"},
        {"authenticator_required", "host", "Ana", nullopt,
         "Ana could not send an authenticator code; its Corvane needs an update"},
        {"authenticator_required", "controller", "Ana", nullopt,
         QStringLiteral(u"This desk needs an authenticator code — update Corvane")},
        {"relay_required", "controller", nullopt, nullopt,
         "The other device requires a relay this service does not offer."},
    });
}

TEST(EndReasonLabel, TheViewerWhoEndedTheSessionReadsAboutItself) {
    expectLabels({
        {"app_closed", "controller", nullopt, "controller", "You closed Corvane"},
        {"app_closed", "controller", nullopt, "host", "Corvane was closed on the other device"},
        {"app_closed", "host", nullopt, "host", "You closed Corvane"},
        {"peer_disconnected", "host", nullopt, "host", "This device lost its connection to the service"},
        {"peer_disconnected", "host", nullopt, "controller", "The other device disconnected"},
        {"presence_timeout", "controller", nullopt, "controller",
         "This device's connection to the service timed out"},
        {"relay_required", "host", "Ana", "host",
         "Relay-only is selected on this device, but this service offers no TURN relay."},
        {"relay_required", "host", "Ana", "controller", "Ana requires a relay this service does not offer."},
        // Without a role there is no "you": the neutral text stays.
        {"app_closed", "", nullopt, "", "Corvane was closed"},
        {"app_closed", "service", nullopt, "service", "Corvane was closed"},
        // Reasons without an own text are unaffected by the ender.
        {"host_stopped", "host", nullopt, "host", "You ended the session"},
    });
}

TEST(EndReasonLabel, UnknownReasonsBecomeReadable) {
    const QString longCode = QString("word_").repeated(20) + "end";  // 103 characters
    expectLabels({
        {"quota_exceeded_now", "host", nullopt, nullopt, "Quota exceeded now"},
        {"quota", "controller", nullopt, nullopt, "Quota"},
        {"Quota_Exceeded", "", nullopt, nullopt, "Quota_Exceeded"},  // not a code: underscores stay
        {"über_limit", "", nullopt, nullopt, QStringLiteral(u"Über_limit")},
        {"", "host", nullopt, nullopt, ""},
        {"   ", "host", "Ana", "host", ""},
    });
    const QString label = endReasonLabel(longCode, "host");
    EXPECT_EQ(label.size(), 80);
    EXPECT_EQ(label, ("Word " + QString("word ").repeated(19)).left(79) + QStringLiteral(u"…"));
}

TEST(EndReasonLabel, EveryPlaceholderIsFilled) {
    for (const char* code : {"host_stopped", "controller_stopped", "request_cancelled", "host_capture_ended",
                             "unattended_changed", "host_rejected", "request_timeout", "inactivity_timeout",
                             "authenticator_required", "relay_required"}) {
        for (const char* role : {"host", "controller", ""}) {
            SCOPED_TRACE(std::string(code) + " / " + role);
            const QString label = endReasonLabel(code, role, "Zed");
            EXPECT_FALSE(label.contains('{') || label.contains('}') || label.contains('|'))
                << label.toStdString();
        }
    }
}

TEST(EndReasonLabel, PeerNamesLoseControlAndDirectionMarks) {
    const QString spoofed = QStringLiteral(u"\u202Ecp eciffO\u202C\n");
    EXPECT_EQ(endReasonLabel("host_stopped", "controller", spoofed),
              QStringLiteral(u"cp eciffO ended the session"));
    EXPECT_EQ(endReasonLabel("host_stopped", "controller", QStringLiteral(u"\u2066\u0007")),
              "The host ended the session");
}

TEST(EndReasonDisplay, KnownCodesAreLabelledAndFreeTextIsQuoted) {
    const QString longText = QString("a").repeated(85);
    struct Case {
        json reason;
        const char* role;
        std::optional<QString> peer;
        json ender;
        bool live;
        QString shown;
    } cases[] = {
        {"Going to lunch", "host", "", nullptr, true,
         QStringLiteral(u"The other device ended the session: “Going to lunch”")},
        {"Going to lunch", "host", nullopt, nullptr, true,
         QStringLiteral(u"The other device ended the session: “Going to lunch”")},
        {"Going to lunch", "host", "", nullptr, false, QStringLiteral(u"Reason given: “Going to lunch”")},
        {"  Going to lunch ", "host", " Ana ", nullptr, true,
         QStringLiteral(u"Ana ended the session: “Going to lunch”")},
        {"lunch", "controller", "Ana", nullptr, false, QStringLiteral(u"Reason given: “lunch”")},
        {longText.toStdString(), "", nullopt, nullptr, false,
         QStringLiteral(u"Reason given: “") + longText.left(79) + QStringLiteral(u"…”")},
        {"host_stopped", "controller", "Ana", nullptr, true, "Ana ended the session"},
        {"quota_exceeded", "host", nullopt, nullptr, true, "Quota exceeded"},
        {"app_closed", "controller", nullopt, "controller", false, "You closed Corvane"},
        {"app_closed", "controller", nullopt, json::array({"controller"}), false,
         "Corvane was closed on the other device"},
        {"", "host", "Ana", nullptr, true, ""},
        {" \t", "host", "Ana", nullptr, true, ""},
        {7, "host", "Ana", nullptr, true, ""},
        {nullptr, "host", "Ana", nullptr, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason.dump());
        EXPECT_EQ(endReasonDisplay(c.reason, c.role, c.peer, c.ender, c.live), c.shown);
    }
}

TEST(EndReasonText, KeepsOneCleanLineOfAtMost160Bytes) {
    const QString euro = QStringLiteral(u"€");           // 3 UTF-8 bytes
    const QString face = QStringLiteral(u"\U0001F600");  // 4 UTF-8 bytes, a surrogate pair
    struct Case {
        std::optional<QString> value;
        QString kept;
    } cases[] = {
        {std::nullopt, ""},
        {"", ""},
        {"  Maintenance window  ", "Maintenance window"},
        {QStringLiteral(u"line one\r\n\u0085line\u2028two\ttab  \u00A0 end"), "line one line two tab end"},
        {QStringLiteral(u"\u0001\u009Fhidden\u007F"), "hidden"},
        {QString("a").repeated(160), QString("a").repeated(160)},
        {QString("a").repeated(161), QString("a").repeated(160)},
        {QString("a").repeated(159) + QStringLiteral(u"é"), QString("a").repeated(159)},
        {euro.repeated(54), euro.repeated(53)},
        {face.repeated(41), face.repeated(40)},
        {QString("a").repeated(159) + " b", QString("a").repeated(159)},  // the cut leaves no trailing blank
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.value_or("<none>").toStdString());
        EXPECT_EQ(endReasonText(c.value), c.kept);
    }
}
