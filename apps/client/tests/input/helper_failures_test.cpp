// Reading the helper's output (lines, UTF-8) and what a failed helper request means for remote
// control and for the words a person sees.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "corvane/testing/print_qstring.h"
#include "input/grant_refused.h"
#include "input/helper_failures.h"
#include "input/reply_line_splitter.h"

using corvane::HelperError;
using corvane::HelperFailureAction;
using corvane::ReplyLineSplitter;

namespace {

std::vector<QByteArray> split(std::initializer_list<QByteArray> chunks, bool* fine = nullptr) {
    ReplyLineSplitter splitter;
    std::vector<QByteArray> lines;
    bool ok = true;
    for (const auto& chunk : chunks) {
        ok = splitter.feed(chunk, lines) && ok;
    }
    ok = splitter.finish(lines) && ok;
    if (fine != nullptr) {
        *fine = ok;
    }
    return lines;
}

TEST(ReplyLines, SplitAtLfCrLfAndLoneCrAcrossChunks) {
    EXPECT_EQ(split({"a\nb\r\nc\rd"}), (std::vector<QByteArray>{"a", "b", "c", "d"}));
    EXPECT_EQ(split({"a\r", "\nb\r", "c\n", "\n"}), (std::vector<QByteArray>{"a", "b", "c", ""}));
    EXPECT_EQ(split({"\xC3", "\xA9\n"}), (std::vector<QByteArray>{"\xC3\xA9"}));
}

TEST(ReplyLines, MalformedUtf8EndsTheStreamAfterTheLinesBeforeIt) {
    bool fine = true;
    EXPECT_EQ(split({"ok\nx\xFFy\nz\n"}, &fine), (std::vector<QByteArray>{"ok"}));
    EXPECT_FALSE(fine);
    for (const QByteArray& bad :
         {QByteArray("\xC0\xAF"), QByteArray("\xED\xA0\x80"), QByteArray("\xF4\x90\x80\x80"),
          QByteArray("\xE0\x80\x80"), QByteArray("\x80")}) {
        split({bad + "\n"}, &fine);
        EXPECT_FALSE(fine) << bad.toHex().toStdString();
    }
    split({"\xF0\x9F\x98"}, &fine);  // ends inside a character
    EXPECT_FALSE(fine);
    split({"\xF0\x9F\x98\x80\n"}, &fine);
    EXPECT_TRUE(fine);
}

HelperError error(const char* code, const char* message = "the message") {
    return HelperError(QString::fromLatin1(code), QString::fromLatin1(message));
}

TEST(HelperFailures, RecoverableCodesAreThoseAGrantCanHeal) {
    for (const char* code : {"PERMISSION_DENIED", "HEARTBEAT_EXPIRED", "STALE_EPOCH", "WRONG_SESSION"}) {
        EXPECT_TRUE(corvane::isRecoverable(error(code))) << code;
    }
    for (const char* code : {"STALE_SEQUENCE", "INVALID_EVENT", "HELPER_TIMEOUT", "UNSUPPORTED"}) {
        EXPECT_FALSE(corvane::isRecoverable(error(code))) << code;
    }
}

TEST(HelperFailures, TextsForThePerson) {
    struct Case {
        const char* code;
        const char* text;
    };
    for (const Case& c : {
             Case{"CONSENT_DENIED", "the system dialog did not allow remote interaction"},
             Case{"CONSENT_REVOKED", "it was stopped from the system’s screen-sharing indicator"},
             Case{"CONSENT_FAILED", "the system’s remote desktop service did not answer (the message)"},
             Case{"HELPER_TIMEOUT", "the input helper stopped responding"},
             Case{"HELPER_CLOSED", "the input helper stopped"},
             Case{"DISPLAY_UNAVAILABLE", "the shared screen is no longer connected"},
             Case{"INPUT_FAILED", "this computer could not apply the input (the message)"},
             Case{"WRONG_SESSION", "the message"},
         }) {
        EXPECT_EQ(corvane::helperFailureText(error(c.code)), QString::fromUtf8(c.text)) << c.code;
    }
    EXPECT_EQ(corvane::remoteControlStoppedText(QStringLiteral("the input helper stopped")),
              QStringLiteral("Remote keyboard and mouse were turned off: the input helper stopped. Allow "
                             "control again to retry."));
}

TEST(HelperFailures, WhatAFailedInputOrHeartbeatDoes) {
    auto action = [](auto failure) { return corvane::helperFailureAction(std::make_exception_ptr(failure)); };
    for (const char* code : {"PERMISSION_DENIED", "STALE_SEQUENCE", "STALE_EPOCH", "INVALID_EVENT",
                             "INVALID_REQUEST", "HEARTBEAT_EXPIRED"}) {
        EXPECT_EQ(action(error(code)), HelperFailureAction::Ignore) << code;
    }
    for (const char* code : {"WRONG_SESSION", "UNSUPPORTED", "DISPLAY_UNAVAILABLE", "INPUT_FAILED",
                             "HELPER_ERROR", "HELPER_TIMEOUT", "HELPER_CLOSED", "SOMETHING_NEW"}) {
        EXPECT_EQ(action(error(code)), HelperFailureAction::StopControl) << code;
    }
    // A refused grant does not heal by itself, whatever its code: the person learns of it.
    EXPECT_EQ(action(corvane::GrantRefused(error("PERMISSION_DENIED"))), HelperFailureAction::StopControl);
    EXPECT_EQ(action(std::runtime_error("bad message")), HelperFailureAction::Unusable);
}

}  // namespace
