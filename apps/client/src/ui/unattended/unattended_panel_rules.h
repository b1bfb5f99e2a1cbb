#pragma once
// What the settings' unattended panel shows for the state of unattended access: the main switch's
// line, the authenticator's line, the consent record, the password's line, the note on a policy
// made for another service, the password button and the lines that count failed attempts.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

namespace corvane::ui {

struct UnattendedFacts {
    bool unreadable = false;  // the stored settings cannot be read
    bool enabled = false;
    bool paused = false;
    bool advertised = false;  // on, not paused, and something can sign in
    bool totpOn = false;
    bool screenMayBeShared = false;
    bool passwordSet = false;
    bool savingPassword = false;
};

QString unattendedSwitchLine(const UnattendedFacts& facts);
QString totpSwitchLine(const UnattendedFacts& facts);
// The authenticator cannot be set up while the screen may be shared; it can always be turned off.
bool totpSwitchEnabled(const UnattendedFacts& facts);
QString passwordButtonLabel(const UnattendedFacts& facts);

// What a grant may do in short words, in the grant's order ("view, control, chat"); the computer's
// sound and unknown ids are never named. `asks`: files sent here wait for someone to accept them.
QString capabilitySummary(const QStringList& capabilities, bool asks);

// The consent record: none, an earlier warning (date only) or the current one (date and time).
QString consentRecordText(const std::optional<QDateTime>& consentAt, std::optional<int> consentVersion);
// No consent, or one given to an earlier warning: the warning must be reviewed again.
bool consentNeedsReview(const std::optional<QDateTime>& consentAt, std::optional<int> consentVersion);

// "Configured for … ; not offered on …." for a policy made for another service; none otherwise.
std::optional<QString> otherEndpointNote(const std::optional<QString>& policyEndpoint,
                                         const QString& current);

// The line under the "Password" heading: none set, or what password sessions may do.
QString passwordLine(bool passwordSet, const QStringList& capabilities, bool filesWithoutAsking);
// A credential saved before files could go to Downloads without asking still has them accepted here.
bool filesStillAsk(const QStringList& capabilities, bool filesWithoutAsking);

// "3 failed passwords in the last 15 minutes across all devices · 1 more refuses the password for
// everyone for 15 minutes".
QString allDevicesFailuresText(int failures, int left);
QString allDevicesCodeFailuresText(int failures, int left);

}  // namespace corvane::ui
