#pragma once
// Who may do what to a session, and in which state. Each check throws the ApiError the desk gets;
// a desk that is not a party learns nothing about the session (it is "not found").
#include <string>
#include <string_view>
#include <vector>

#include "domain/session.h"
#include "protocol/api_error.h"

namespace corvane::service {

enum class SignalKind { Offer, Answer, Candidate };

// The longest session ID a desk may name, in UTF-16 units.
inline constexpr std::size_t kSessionIdUnits = 64;

Role requireParty(const Session& session, std::string_view deviceId);
void requireHost(Role role);

void checkConsent(const Session& session, Role role, bool accept, const std::vector<std::string>& grant);
void checkPermissionChange(const Session& session, Role role, const std::vector<std::string>& capabilities);
void checkEnd(const Session& session);
// An end reason a desk may report: a reason code that is not one only the service gives.
void checkDeskEndReason(std::string_view reason);
SignalKind checkSignal(const Session& session, Role role, std::string_view kind);
void checkConnected(const Session& session);
void checkAuthenticated(const Session& session, Role role);

bool isServiceOwnedReason(std::string_view reason);

}  // namespace corvane::service
