#pragma once
// Every end reason the application knows, with its text for each kind of viewer and which sides
// may carry it in a stop message on the control channel.
#include <QString>
#include <QStringView>
#include <optional>

namespace corvane::wire {

// Who may put a reason into a stop message; a bit set.
enum StopSenders : unsigned {
    NoStopSender = 0,
    HostSends = 1u << 0,
    ControllerSends = 1u << 1,
    // Only the service gives the reason, but either peer may pass it on in its stop message.
    ServiceThroughPeer = 1u << 2,
};

struct EndReasonEntry {
    QStringView code;
    // Texts for a host viewer, a controller viewer and a viewer with no role (history lists);
    // "{peer|X}" stands for the peer's name, or X without one.
    QStringView hostSees;
    QStringView controllerSees;
    QStringView neutral;
    unsigned stopSenders;
    bool serviceOwned;  // only the service may end a session with it
};

// The entry of a code exactly as given; none for an unknown code.
const EndReasonEntry* findEndReason(QStringView code);
// The text for the viewer who ended the session itself, when it differs from the table's.
std::optional<QStringView> textForEnder(QStringView code);

inline const QString hostRole = QStringLiteral("host");
inline const QString controllerRole = QStringLiteral("controller");
bool isPeerRole(const QString& role);

}  // namespace corvane::wire
