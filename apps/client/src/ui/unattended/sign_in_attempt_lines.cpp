#include "ui/unattended/sign_in_attempt_lines.h"

#include "locale/time_zone.h"
#include "ui/unattended/unattended_panel_rules.h"

namespace corvane::ui {

namespace {

QString failuresS(int count) {
    return count == 1 ? QString() : QStringLiteral("s");
}

QString leftS(int left) {
    return left == 1 ? QStringLiteral("s") : QString();
}

// The per-device lines of one record; `what` names a failure, `after` what locked a device.
void addDeviceLines(std::vector<AttemptLine>& lines, const LockoutFacts& facts, const QString& what,
                    const QString& after) {
    for (std::size_t at = 0; at < facts.entries.size(); ++at) {
        const unattended::LockoutEntry& entry = facts.entries[at];
        const QString name = entry.name.isEmpty() ? QStringLiteral("A device") : entry.name;
        if (entry.lockedUntil) {
            lines.push_back(
                {QString(),
                 name + QStringLiteral(" · locked out until ") + clock24(*entry.lockedUntil) + after,
                 AttemptTone::Danger});
            continue;
        }
        const int left = at < facts.remaining.size() ? facts.remaining[at] : 0;
        lines.push_back({QString(),
                         name + QStringLiteral(" · ") + QString::number(entry.failures) + what +
                             failuresS(entry.failures) + QStringLiteral(" in the last 5 minutes · ") +
                             QString::number(left) + QStringLiteral(" more lock") + leftS(left) +
                             QStringLiteral(" this device out for 15 minutes"),
                         AttemptTone::Warning});
    }
}

}  // namespace

LockoutFacts lockoutFacts(unattended::LockoutState state, const QDateTime& now) {
    LockoutFacts facts;
    facts.empty = state.isEmpty(now);
    facts.globalLock = state.globalLock(now);
    facts.entries = state.entries(now);
    for (const unattended::LockoutEntry& entry : facts.entries) {
        facts.remaining.push_back(state.remaining(entry.deviceId, now));
    }
    facts.globalFailures = state.globalFailures(now);
    return facts;
}

std::vector<AttemptLine> signInAttemptLines(const LockoutFacts& codes, const LockoutFacts& passwords) {
    std::vector<AttemptLine> lines;
    if (codes.globalLock) {
        lines.push_back({QStringLiteral("code-lockout-global"),
                         QStringLiteral("Authenticator codes are refused for everyone until ") +
                             clock24(*codes.globalLock) + QStringLiteral(" after too many wrong codes."),
                         AttemptTone::Danger});
    }
    addDeviceLines(lines, codes, QStringLiteral(" wrong authenticator code"),
                   QStringLiteral(" after wrong authenticator codes"));
    if (!codes.globalLock && codes.entries.empty() && !codes.empty) {
        lines.push_back({QStringLiteral("code-lockout-all-devices"),
                         allDevicesCodeFailuresText(codes.globalFailures,
                                                    unattended::kGlobalFailures - codes.globalFailures),
                         AttemptTone::Warning});
    }
    if (passwords.globalLock) {
        lines.push_back({QStringLiteral("lockout-global"),
                         QStringLiteral("The password is refused for everyone until ") +
                             clock24(*passwords.globalLock) +
                             QStringLiteral(" after too many failed attempts."),
                         AttemptTone::Danger});
    }
    addDeviceLines(lines, passwords, QStringLiteral(" failed password"), QString());
    if (!passwords.globalLock && passwords.entries.empty() && !passwords.empty) {
        lines.push_back({QStringLiteral("lockout-all-devices"),
                         allDevicesFailuresText(passwords.globalFailures,
                                                unattended::kGlobalFailures - passwords.globalFailures),
                         AttemptTone::Warning});
    }
    if (codes.empty && passwords.empty) {
        lines.push_back({QStringLiteral("lockout-none"), QStringLiteral("No failed sign-ins recently."),
                         AttemptTone::Muted});
    }
    return lines;
}

bool clearsLockouts(const LockoutFacts& codes, const LockoutFacts& passwords) {
    const auto locks = [](const LockoutFacts& facts) {
        if (facts.globalLock) {
            return true;
        }
        for (const unattended::LockoutEntry& entry : facts.entries) {
            if (entry.lockedUntil) {
                return true;
            }
        }
        return false;
    };
    return locks(codes) || locks(passwords);
}

ClearQuestion clearQuestion(bool lockouts) {
    if (lockouts) {
        return {
            QStringLiteral("Clear lockouts"), QStringLiteral("Clear lockouts?"),
            QStringLiteral(
                "Devices locked out after wrong passwords or authenticator codes may try again at once.")};
    }
    return {QStringLiteral("Clear failed attempts"), QStringLiteral("Clear failed attempts?"),
            QStringLiteral(
                "Devices that entered a wrong password or authenticator code get every attempt back.")};
}

QString clock24(const QDateTime& moment) {
    return inZone(moment).toString(QStringLiteral("HH:mm"));
}

}  // namespace corvane::ui
