#include "wire/end_reason_table.h"

#include <algorithm>
#include <array>
#include <utility>

namespace corvane::wire {

namespace {

constexpr unsigned peers = HostSends | ControllerSends;

constexpr std::array<EndReasonEntry, 20> entries{{
    {u"host_stopped", u"You ended the session", u"{peer|The host} ended the session", u"Ended by the host",
     HostSends, false},
    {u"controller_stopped", u"{peer|The controller} ended the session", u"You ended the session",
     u"Ended by the controller", ControllerSends, false},
    {u"request_cancelled", u"{peer|The controller} cancelled the request", u"You cancelled the request",
     u"Request cancelled", NoStopSender, false},
    {u"host_capture_ended", u"Screen sharing stopped on this device",
     u"{peer|The host} stopped sharing the screen", u"Screen sharing stopped", HostSends, false},
    {u"app_closed", u"Corvane was closed on the other device", u"Corvane was closed on the other device",
     u"Corvane was closed", peers, false},
    {u"connection_lost", u"The connection was lost", u"The connection was lost", u"Connection lost", peers,
     false},
    {u"unattended_changed", u"Unattended access changed on this device",
     u"{peer|The host} changed unattended access", u"Unattended access changed", HostSends, false},
    {u"authentication_cancelled", u"Sign-in was cancelled", u"You cancelled sign-in", u"Sign-in cancelled",
     ControllerSends, false},
    {u"host_rejected", u"You declined the request", u"{peer|The host} declined the request",
     u"Declined by the host", NoStopSender, true},
    {u"request_timeout", u"You missed a request from {peer|a controller}",
     u"{peer|The host} didn't answer in time", u"Request timed out", NoStopSender, false},
    {u"presence_timeout", u"The connection timed out", u"The connection timed out", u"Connection timed out",
     ServiceThroughPeer, true},
    {u"peer_disconnected", u"The other device disconnected", u"The other device disconnected",
     u"A participant disconnected", ServiceThroughPeer, true},
    {u"authentication_failed", u"Sign-in failed", u"Sign-in failed", u"Authentication failed", HostSends,
     false},
    {u"server_restart", u"The service restarted", u"The service restarted", u"Service restarted",
     ServiceThroughPeer, true},
    {u"server_shutdown", u"The service stopped", u"The service stopped", u"Service stopped",
     ServiceThroughPeer, true},
    {u"service_ended", u"Corvane ended this session", u"Corvane ended this session",
     u"Corvane ended this session", ServiceThroughPeer, true},
    {u"account_suspended", u"The account was suspended", u"The account was suspended",
     u"The account was suspended", ServiceThroughPeer, true},
    {u"inactivity_timeout", u"The session ended after a period with no remote activity",
     u"{peer|The host} ended the session after a period with no activity", u"Ended for inactivity", HostSends,
     false},
    {u"authenticator_required",
     u"{peer|The controller} could not send an authenticator code; its Corvane needs an update",
     u"This desk needs an authenticator code — update Corvane", u"Authenticator code required", HostSends,
     false},
    {u"relay_required", u"{peer|The other device} requires a relay this service does not offer.",
     u"{peer|The other device} requires a relay this service does not offer.", u"Relay required", peers,
     false},
}};

constexpr std::array<std::pair<QStringView, QStringView>, 4> enderTexts{{
    {u"app_closed", u"You closed Corvane"},
    {u"peer_disconnected", u"This device lost its connection to the service"},
    {u"presence_timeout", u"This device's connection to the service timed out"},
    {u"relay_required", u"Relay-only is selected on this device, but this service offers no TURN relay."},
}};

}  // namespace

const EndReasonEntry* findEndReason(QStringView code) {
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [code](const EndReasonEntry& e) { return e.code == code; });
    return found == entries.end() ? nullptr : &*found;
}

std::optional<QStringView> textForEnder(QStringView code) {
    const auto found =
        std::find_if(enderTexts.begin(), enderTexts.end(), [code](const auto& e) { return e.first == code; });
    if (found == enderTexts.end()) {
        return std::nullopt;
    }
    return found->second;
}

bool isPeerRole(const QString& role) {
    return role == hostRole || role == controllerRole;
}

}  // namespace corvane::wire
