#pragma once
// What the settings' unattended panel shows for the state of unattended access: the main switch's
// line, the authenticator's line, the password button and the lines that count failed attempts.
#include <QString>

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

// "3 failed passwords in the last 15 minutes across all devices · 1 more refuses the password for
// everyone for 15 minutes".
QString allDevicesFailuresText(int failures, int left);
QString allDevicesCodeFailuresText(int failures, int left);

}  // namespace corvane::ui
