#pragma once
// The lines of the settings' "Failed sign-in attempts" section, read from the two lock-out records
// (wrong authenticator codes first, then failed passwords): locks, per-device counts and the
// all-devices count, each with its colour, and which clear button goes under them.
#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

#include "unattended/lockout.h"

namespace corvane::ui {

// One lock-out record as it stands at one moment.
struct LockoutFacts {
    std::optional<QDateTime> globalLock;
    std::vector<unattended::LockoutEntry> entries;  // locked devices first
    std::vector<int> remaining;                     // attempts left, per entry
    int globalFailures = 0;                         // all devices, last 15 minutes
    bool empty = true;
};

// Reads a copy, so the record itself is left as it is.
LockoutFacts lockoutFacts(unattended::LockoutState state, const QDateTime& now);

enum class AttemptTone { Muted, Warning, Danger };

struct AttemptLine {
    QString key;  // empty for a device's line
    QString text;
    AttemptTone tone = AttemptTone::Warning;
    bool operator==(const AttemptLine&) const = default;
};

std::vector<AttemptLine> signInAttemptLines(const LockoutFacts& codes, const LockoutFacts& passwords);

// A lock is in force in either record, so the button clears lockouts rather than failed attempts.
bool clearsLockouts(const LockoutFacts& codes, const LockoutFacts& passwords);

// "Clear lockouts" or "Clear failed attempts", and the question asked before it.
struct ClearQuestion {
    QString button;
    QString title;
    QString body;
};
ClearQuestion clearQuestion(bool lockouts);

// Hours and minutes, two digits each, in the shown time zone.
QString clock24(const QDateTime& moment);

}  // namespace corvane::ui
