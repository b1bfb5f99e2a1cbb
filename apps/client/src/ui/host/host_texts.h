#pragma once
// Texts of the host's dialogs and of the session banners, as pure functions of what they show.
#include <QDateTime>
#include <QString>
#include <chrono>
#include <optional>

#include <nlohmann/json.hpp>

namespace corvane::ui {

// The remaining time as m:ss, or h:mm:ss from one hour on; rounded up to whole seconds, a negative
// time counts as none.
QString clockText(std::chrono::milliseconds remaining);
// The consent dialog's countdown line: "Answer within m:ss." while time is left, else "".
QString consentCountdownText(const QDateTime& deadline, const QDateTime& now);
// Who asks, as the consent dialog names them: the request's "controllerName", else "Another device".
QString askerName(const nlohmann::ordered_json& session);
// The asker's desk ID with a space after every run of three digits that another digit follows.
QString groupedDeskId(const QString& id);
// The request's "controllerPublicId" as text (a string or a whole number), grouped; "" when absent.
QString askerDeskId(const nlohmann::ordered_json& session);

// The picker's label of one source: "Entire screen" for the only screen, "Screen <n>" counted from
// 1 among several, a window's trimmed name or "Untitled window".
QString captureSourceLabel(const QString& name, bool screen, int screenCount, int screenIndex);

// The short label of a capability (the id itself when it has none) and the sentence that explains
// allowing it during a session.
QString capabilityLabel(const QString& capability);
QString capabilityExplanation(const QString& capability);

// "Ending in <n> s — no activity", n the remaining time in whole seconds rounded up; 0 once passed.
QString inactivityWarningText(std::chrono::milliseconds remaining);

// "Chat & files", followed by ", " and the unread state when there is one; for screen readers.
QString chatFilesAccessibleName(int unread, bool offerWaiting);
// The chat badge: "!" for a waiting offer, else the count, "9+" from 10 on; none when nothing is new.
std::optional<QString> chatBadgeText(int unread, bool offerWaiting);

// The stop button: "Stop session" on the host, "End session" on the controller, "Stop" in a narrow
// window; its tooltip is always the full text.
QString stopButtonText(bool host, bool narrow);
QString stopButtonTooltip(bool host);

}  // namespace corvane::ui
