#pragma once
// What the session tab strip shows of each tab's client, over plain facts: the state word and its
// colour, the question that waits on a tab that is not on screen, the chip's text and tooltip,
// whether the strip stands at all, and the check that keeps a desk from being opened twice.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

namespace corvane::ui {

enum class TabTone { Warning, Green, Muted };

struct TabState {
    QString word;
    TabTone tone;
    bool operator==(const TabState&) const = default;
};

struct TabQuestion {
    QString text;                       // "Password requested", ...
    std::optional<QDateTime> deadline;  // none: no countdown
    bool operator==(const TabQuestion&) const = default;
};

// What a tab's client waits for from its person, read off the client.
struct TabAsks {
    bool controls = false;  // the client has a session it does not host
    bool password = false;  // the host asked for its unattended password
    bool code = false;      // the host asked for the authenticator code
    bool trust = false;     // the host asked to trust this device
    std::optional<QDateTime> passwordDeadline;
    std::optional<QDateTime> codeDeadline;
    std::optional<QDateTime> inactivityEndsAt;
};

// The question a tab's chip carries, the most pressing first: the password, the code (each with the
// host's deadline), trusting this device, then a controlled session ending for no activity.
std::optional<TabQuestion> tabQuestion(const TabAsks& asks);

struct TabFacts {
    bool hub = false;
    bool held = false;         // the session is held through a signalling outage
    bool live = false;         // a session that is no longer requested
    bool interrupted = false;  // its peer connection is interrupted
    bool connecting = false;   // requested, or a request on its way
    bool controls = false;     // the client has a session it does not host
    QString label;             // the client's tab label
    int unread = 0;
    bool offerWaiting = false;
    std::optional<TabQuestion> question;  // only for a tab that is not on screen
};

TabState tabState(const TabFacts& facts);
// The hub's tab is "This desk" unless it controls another desk.
QString tabLabel(const TabFacts& facts);
// The label, "(n)" for unread messages and "•" for a waiting offer.
QString tabChipText(const TabFacts& facts);
// "· Password requested, 0:42 left" before the deadline, "· Password requested" after it or without.
QString tabQuestionLine(const TabQuestion& question, const QDateTime& now);
QString tabTooltip(const TabFacts& facts);
// The close icon's tooltip.
QString tabCloseTooltip(bool hasSession);

// The strip stands while satellites exist, or while the hub may open another session and controls
// one (in any state).
bool showTabStrip(int satellites, bool hubMayOpenAnother, bool hubHasSession, bool hubHosts);

// The error for a typed desk ID that a tab of this window already controls; controlledHostIds are
// the host desk IDs of the sessions this window controls, in any spacing.
std::optional<QString> alreadyOpen(const QString& typed, const QStringList& controlledHostIds);

// What an extra tab's page shows while its session is not live.
struct TabPageFacts {
    QString label;  // the tab's label
    bool hasSession = false;
    bool pending = false;        // its session is a request still unanswered
    bool requesting = false;     // a request is on its way
    QString lastTarget;          // the desk of its last request
    bool mayOpen = false;        // the hub may open another session
    bool waiting = false;        // asking that desk again is refused for a while
    bool updateRefusal = false;  // its last refusal asked for a newer version
};

struct TabPageView {
    QString title;
    std::optional<QString> stop;  // "Cancel request" or "Stop", while there is a session
    bool again = false;           // "Connect again" is offered
    bool againEnabled = false;
    bool download = false;  // "Download" opens the offered update
    bool operator==(const TabPageView&) const = default;
};

TabPageView tabPageView(const TabPageFacts& facts);

// Why the new-session dialog keeps a typed desk: its form or this desk's own ID, a tab that is
// already open on it, then a remembered wait (its text); none when it may be asked for.
std::optional<QString> newSessionRefusal(const QString& typed, const QString& ownId,
                                         const QStringList& controlledHostIds,
                                         const std::optional<QString>& wait);

}  // namespace corvane::ui
