#pragma once
// What the session banner shows on the host, as pure functions of the session's state: the notice
// lines in their order, the height kept for them, and the permission chips.
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

namespace corvane {
class DeskClient;
}

namespace corvane::ui {

struct HostNoticeFacts {
    std::optional<QString> portalConsent;  // the system's own consent prompt is up
    std::optional<QString> holdLine;
    bool interrupted = false;  // a live session's peer connection is interrupted
    std::optional<QString> partnerAwayLine;
    bool reconnectedRecently = false;
    bool inputPaused = false;
    bool inputBlockedRecently = false;
    bool peerRecording = false;  // only for a session that is not pending
    QString peerName;
    QString minimizeNotice;   // the window was minimised at the controller's request
    QString enrollStatus;     // where trusting the controller's device stands
    QString clipboardStatus;  // the last clipboard step
};

HostNoticeFacts hostNoticeFacts(const DeskClient& client);
// The host's notice lines, most important first; empty on the controller.
QStringList hostBannerNotices(const HostNoticeFacts& facts);
// The lines of height kept for the notice: one, one more while the first notice is the hold or the
// partner-away line, one more in a narrow window.
int hostNoticeLines(const HostNoticeFacts& facts, bool narrow);

// The actions row's trust button: "Trust this device" while the controller's device can be
// trusted (not while the session is held) or is being trusted (disabled), else "Trusted device"
// (disabled) for an attended session whose controller is trusted already.
struct TrustButton {
    bool shown = false;
    QString key;
    QString text;
    bool enabled = false;
};

TrustButton trustButton(bool canEnroll, bool enrollInProgress, bool peerTrusted, bool attended, bool held);

struct PermissionChip {
    QString capability;  // the chip's key is "permission-" and this
    QString label;
    QString tooltip;
    QString accessibleName;
    bool on = false;
    bool enabled = true;
    bool switchable = true;  // pressing it turns the capability on or off
};

// One chip per choice, in the choices' order. While the session is held through a loss of the
// service, what is off cannot be turned on. When the computer's sound could be shared only at
// acceptance, a last chip says so, never on and never enabled.
QList<PermissionChip> permissionChips(const QStringList& choices, const QSet<QString>& granted, bool held,
                                      bool audioOnlyAtAccept = false);
// Both lists offer the same capabilities in the same order (whatever each chip says of them).
bool sameCapabilities(const QList<PermissionChip>& chips, const QList<PermissionChip>& others);
// The hint while held, shown on the host when there is anything to allow: a choice that is off
// now, or trusting the controller's device.
QString heldWideningHint();
bool showsHeldHint(bool host, bool held, bool hasChoices, bool canEnroll);

// The window is narrower than the banner's full layout needs.
bool narrowWidth(int width);

}  // namespace corvane::ui
