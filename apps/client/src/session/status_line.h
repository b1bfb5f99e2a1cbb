#pragma once
// The controller's one-line status of its session and the banner summary built on it.
#include <QSet>
#include <QString>
#include <optional>

namespace corvane {

// Why the controller may only view: control was possible earlier in the session, the offered
// capabilities (none when unknown) lack control, or the session's mode.
QString viewOnlyReason(bool controlSeen, const std::optional<QSet<QString>>& offered, bool unattended);

// What the host last told of its input helper ("input.blocked" with "host_input_starting" or
// "host_input_failed"): nothing worth saying, still starting while control is allowed, or its
// start failed (the host then turns keyboard and mouse off).
enum class HostHelper { Ready, Starting, Failed };

// What the controller's status line is made of.
struct ControllerStatus {
    // The controller's session is connected, not interrupted, and its unattended sign-in is not
    // outstanding; otherwise the line is the client's display.
    bool live = false;
    std::optional<QString> holdLine;
    std::optional<QString> partnerAwayLine;
    bool reconnectedRecently = false;
    bool unattended = false;
    QString peerName;
    QString hostPublicId;  // as the session names it
    bool canControl = false;
    bool controlSeen = false;
    std::optional<QSet<QString>> offered;
    HostHelper hostHelper = HostHelper::Ready;
    std::optional<QString> routeLabel;  // "Relayed (TURN)" or "Direct" once known
    QString display;
};

QString controllerStatusLine(const ControllerStatus& status);

// The status line, then the quality text once received-video figures exist.
QString controllerSummary(const QString& statusLine, const std::optional<QString>& qualityText);

}  // namespace corvane
