#include "ui/host/banner_rules.h"

#include <algorithm>

#include "desk/desk_client.h"
#include "locale/language.h"
#include "ui/host/host_texts.h"

namespace corvane::ui {

HostNoticeFacts hostNoticeFacts(const DeskClient& client) {
    HostNoticeFacts facts;
    if (!client.host()) {
        return facts;
    }
    facts.portalConsent = client.consentPrompt();
    facts.holdLine = client.holdLine();
    facts.interrupted = client.active() && client.peerInterrupted();
    facts.partnerAwayLine = client.partnerAwayLine();
    facts.reconnectedRecently = client.reconnectedRecently();
    facts.inputPaused = client.remoteInputPaused();
    facts.inputBlockedRecently = client.inputBlockedRecently();
    facts.peerRecording = client.active() && client.peerRecording();
    facts.peerName = client.peerName();
    facts.minimizeNotice = client.minimizeNotice();
    facts.enrollStatus = client.enrollStatus();
    facts.clipboardStatus = client.clipboardStatus();
    return facts;
}

QStringList hostBannerNotices(const HostNoticeFacts& facts) {
    QStringList lines;
    if (facts.portalConsent) {
        lines << *facts.portalConsent;
    }
    if (facts.holdLine) {
        lines << *facts.holdLine;
    }
    if (!facts.holdLine && facts.interrupted) {
        lines << QStringLiteral("The connection was interrupted. Waiting for it to come back\u2026");
    }
    if (facts.partnerAwayLine) {
        lines << *facts.partnerAwayLine;
    }
    if (facts.reconnectedRecently) {
        lines << QStringLiteral("Reconnected to the service.");
    }
    if (facts.inputPaused) {
        lines << QStringLiteral("Remote keyboard and mouse are paused while you answer");
    }
    if (facts.inputBlockedRecently) {
        lines << QStringLiteral(
            "Remote input to Corvane itself is blocked, except its title bar (move, minimize, maximize, "
            "close)");
    }
    if (facts.peerRecording) {
        lines << corvane::tr(QStringLiteral("{name} is recording this session"),
                             {{QStringLiteral("name"), facts.peerName}});
    }
    for (const QString& status : {facts.minimizeNotice, facts.enrollStatus, facts.clipboardStatus}) {
        if (!status.isEmpty()) {
            lines << status;
        }
    }
    return lines;
}

TrustButton trustButton(bool canEnroll, bool enrollInProgress, bool peerTrusted, bool attended, bool held) {
    const QString trust = corvane::tr(QStringLiteral("Trust this device"));
    if (canEnroll) {
        return {true, QStringLiteral("trust-device"), trust, !held};
    }
    if (enrollInProgress) {
        return {true, QStringLiteral("trust-device"), trust, false};
    }
    if (peerTrusted && attended) {
        return {true, QStringLiteral("already-trusted"), corvane::tr(QStringLiteral("Trusted device")),
                false};
    }
    return {};
}

int hostNoticeLines(const HostNoticeFacts& facts, bool narrow) {
    const QStringList lines = hostBannerNotices(facts);
    const bool tall =
        !lines.isEmpty() && ((facts.holdLine && lines.first() == *facts.holdLine) ||
                             (facts.partnerAwayLine && lines.first() == *facts.partnerAwayLine));
    return 1 + (tall ? 1 : 0) + (narrow ? 1 : 0);
}

QList<PermissionChip> permissionChips(const QStringList& choices, const QSet<QString>& granted, bool held,
                                      bool audioOnlyAtAccept) {
    QList<PermissionChip> chips;
    for (const QString& capability : choices) {
        PermissionChip chip;
        chip.capability = capability;
        chip.label = corvane::tr(capabilityLabel(capability));
        chip.accessibleName = chip.label;
        chip.on = granted.contains(capability);
        chip.enabled = chip.on || !held;
        chip.tooltip = !chip.enabled
                           ? heldWideningHint()
                           : corvane::tr(chip.on ? QStringLiteral("Turn off") : QStringLiteral("Allow"));
        chips << chip;
    }
    if (audioOnlyAtAccept) {
        PermissionChip audio;
        audio.capability = QStringLiteral("audio-at-accept");
        audio.label = corvane::tr(capabilityLabel(QStringLiteral("audio.listen")));
        audio.tooltip =
            corvane::tr(QStringLiteral("Computer audio can be shared only when you accept a request."));
        audio.accessibleName = audio.label + QStringLiteral(". ") + audio.tooltip;
        audio.enabled = false;
        audio.switchable = false;
        chips << audio;
    }
    return chips;
}

bool sameCapabilities(const QList<PermissionChip>& chips, const QList<PermissionChip>& others) {
    return std::equal(chips.cbegin(), chips.cend(), others.cbegin(), others.cend(),
                      [](const PermissionChip& one, const PermissionChip& other) {
                          return one.capability == other.capability;
                      });
}

QString heldWideningHint() {
    return corvane::tr(QStringLiteral(
        "You can allow more once Corvane is back in touch with the service. Turning things off and "
        "Stop work now."));
}

bool showsHeldHint(bool host, bool held, bool hasChoices, bool canEnroll) {
    return host && held && (hasChoices || canEnroll);
}

bool narrowWidth(int width) {
    return width < 520;
}

}  // namespace corvane::ui
