#pragma once
// What the Home page shows, as functions of the hub's state and the connect panel's input: the
// note under this desk's ID, the buttons of this desk, the Connect button's rule, the status row,
// the unattended line, the host status line and the short times.
#include <QDateTime>
#include <QString>
#include <chrono>
#include <optional>
#include <vector>

#include "theme/text_role.h"
#include "ui/elements/buttons.h"
#include "ui/shell/hub_view.h"

namespace corvane::ui {

// This desk's ID with a space after every group of three digits followed by a digit; the
// placeholder "••• ••• •••" without an ID.
QString shownDeskId(const QString& publicId);

// The line under this desk's ID (the first of nine rules that applies).
QString deskIdNote(const HubView& hub);

enum class HomeAction { GoOffline, UseItHere, Connect, StayOffline, OpenSettings };

struct HomeButton {
    ButtonKind kind;
    QString text;
    QString key;
    bool enabled;
    HomeAction action;
    bool operator==(const HomeButton&) const = default;
};

// The buttons of this desk by its connection state ("Copy ID" comes apart).
std::vector<HomeButton> homeButtons(const HubView& hub);

// The connect panel's input: the desk ID field's text, the mode, and when the typed desk may be
// asked again in that mode (the hub's remembered waits).
struct ConnectInput {
    QString typed;
    bool unattended = false;
    std::optional<QDateTime> waitUntil;
};

// When the typed desk may be asked again; none while a session or request is under way.
std::optional<QDateTime> connectWait(const HubView& hub, const ConnectInput& input);
bool connectEnabled(const HubView& hub, const ConnectInput& input);
// The last answer was about another desk than the one typed now.
bool connectStatusStale(const HubView& hub, const QString& typed);
QString connectLabel(bool unattended);
QString modeExplanation(bool unattended);

// The icon of the status row: where this desk's unattended sign-in to the other desk stands.
enum class StatusIcon { None, Key, ShieldTick, PadlockClock, ShieldCrossed };

// The status row when no wait counts down: its text, colour and icon.
struct StatusRow {
    QString text;
    TextRole role;
    StatusIcon icon = StatusIcon::None;
    bool operator==(const StatusRow&) const = default;
};
StatusRow connectStatus(const HubView& hub, const QString& typed);

// "The person at that desk has 1:30 to accept."; empty once the time is up.
QString requestCountdownText(std::chrono::milliseconds remaining);
bool showsRequestCountdown(const HubView& hub);
bool showsCancelRequest(const HubView& hub);
bool showsDownload(const HubView& hub, const QString& typed);

// The unattended line of this desk and its colour; `resume` when it offers "Resume".
struct UnattendedLine {
    QString text;
    TextRole role;
    bool resume;
    bool operator==(const UnattendedLine&) const = default;
};
UnattendedLine unattendedLine(const HubView& hub);

QString safetyLine(const HubView& hub);

// The host status line: a waiting request, else the host notice; `dismissable` for a notice.
struct HostStatusLine {
    QString text;
    bool request = false;
    bool missed = false;
    bool dismissable = false;
    bool operator==(const HostStatusLine&) const = default;
};
std::optional<HostStatusLine> hostStatusLine(const HubView& hub);

// A time in the chosen zone as "9:05 PM", with the date first ("3/7/2026, 9:05 PM") when it is
// not on the same day as now.
QString noteTime(const QDateTime& time, const QDateTime& now);

}  // namespace corvane::ui
