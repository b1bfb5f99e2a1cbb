#include "wire/end_reasons.h"

#include "wire/end_reason_table.h"
#include "wire/text_rules.h"

namespace corvane {

namespace {

using wire::controllerRole;
using wire::hostRole;

bool mayBeSentBy(const QString& trimmedReason, unsigned senders) {
    const wire::EndReasonEntry* entry = wire::findEndReason(trimmedReason);
    return entry != nullptr && (entry->stopSenders & senders) != 0;
}

}  // namespace

bool knownEndReason(const QString& reason) {
    return wire::findEndReason(reason.trimmed()) != nullptr;
}

bool isServiceOwnedReason(const QString& reason) {
    const wire::EndReasonEntry* entry = wire::findEndReason(reason.trimmed());
    return entry != nullptr && entry->serviceOwned;
}

std::optional<QString> endedByRole(const nlohmann::ordered_json& value) {
    std::optional<QString> text = wire::textOf(value);
    if (text && wire::isPeerRole(*text)) {
        return text;
    }
    return std::nullopt;
}

QString lateReportReason(const QString& reason, const QString& role) {
    // Both sides announce these ends; the one left behind reports them as its peer's stop.
    if (reason == QLatin1String("app_closed") || reason == QLatin1String("relay_required")) {
        return role == hostRole ? QStringLiteral("controller_stopped") : QStringLiteral("host_stopped");
    }
    return reason;
}

QString peerStopReason(const nlohmann::ordered_json& reason, bool fromHost) {
    const QString trimmed = wire::textOf(reason).value_or(QString()).trimmed();
    const unsigned sender = fromHost ? wire::HostSends : wire::ControllerSends;
    if (mayBeSentBy(trimmed, sender | wire::ServiceThroughPeer)) {
        return trimmed;
    }
    return fromHost ? QStringLiteral("host_stopped") : QStringLiteral("controller_stopped");
}

QString stopEnder(const nlohmann::ordered_json& message, const QString& ownRole) {
    const QString sender = ownRole == hostRole ? controllerRole : hostRole;
    if (!message.is_object()) {
        return sender;
    }
    const auto reason = message.find("reason");
    const auto endedBy = message.find("endedBy");
    if (reason == message.end() || endedBy == message.end()) {
        return sender;
    }
    const std::optional<QString> reasonText = wire::textOf(*reason);
    if (!reasonText || !mayBeSentBy(reasonText->trimmed(), wire::ServiceThroughPeer)) {
        return sender;
    }
    return endedByRole(*endedBy).value_or(sender);
}

}  // namespace corvane
