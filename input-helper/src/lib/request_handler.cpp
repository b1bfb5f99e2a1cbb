#include "lib/request_handler.h"

#include "lib/input_gate.h"
#include "lib/request_decoder.h"

namespace corvane::input {
namespace {

constexpr std::size_t kMaxRequestIdBytes = 128;
constexpr std::size_t kMaxDisplayIdBytes = 64;

using Answer = std::variant<Json, RequestError>;

RequestError gate_error(GateFailure failure) {
    const GateFailureText text = gate_failure_text(failure);
    return RequestError{text.code, text.message};
}

std::optional<std::string> bounded_request_id(const Json& value) {
    if (!value.is_object()) {
        return std::nullopt;
    }
    const auto id = value.find("requestId");
    if (id == value.end() || !id->is_string()) {
        return std::nullopt;
    }
    const auto& text = id->get_ref<const std::string&>();
    if (text.empty() || text.size() > kMaxRequestIdBytes) {
        return std::nullopt;
    }
    return text;
}

Json display_json(const Display& display) {
    return Json{{"id", display.id},
                {"name", display.name},
                {"x", display.x},
                {"y", display.y},
                {"width", display.width},
                {"height", display.height},
                {"primary", display.primary}};
}

Answer capabilities(HelperState& state) {
    NativeBackend& backend = *state.backend;
    const ScreenSize size = backend.primary_display_size();
    const auto reason = backend.unavailable_reason();
    Json displays = Json::array();
    for (const Display& display : backend.displays()) {
        displays.push_back(display_json(display));
    }
    Json result{{"supported", backend.is_available()},
                {"platform", kPlatformName},
                {"width", size.width},
                {"height", size.height},
                {"display", "primary"},
                {"coordinateSpace", "primary-screen"},
                {"displays", std::move(displays)},
                {"reason", reason ? Json(*reason) : Json(nullptr)},
                {"guard", state.probe->guard_name()},
                {"protectedPids", protected_pid_list(state)}};
    const Json extra = backend.extra_capabilities();
    for (auto it = extra.begin(); it != extra.end(); ++it) {
        result[it.key()] = it.value();
    }
    return result;
}

Answer grant(HelperState& state, const request::Grant& request, std::uint64_t now) {
    NativeBackend& backend = *state.backend;
    if (request.allowControl && !backend.is_available()) {
        return RequestError{error_code::kUnsupported,
                            backend.unavailable_reason().value_or(error_message::kNativeInputUnavailable)};
    }
    if (request.displayId && (request.displayId->empty() || request.displayId->size() > kMaxDisplayIdBytes)) {
        return RequestError{error_code::kInvalidRequest, error_message::kInvalidDisplayId};
    }
    if (const auto failure = check_grant(state.grant, request.sessionId, request.permissionEpoch)) {
        return gate_error(*failure);
    }
    bool renewsActiveGrant = false;
    if (request.allowControl) {
        if (auto refusal = backend.check_control_grant()) {
            return *refusal;
        }
        renewsActiveGrant = grant_active_for(state.grant, request.sessionId);
        if (auto refusal = backend.select_display(request.displayId)) {
            state.grant.controlAllowed = false;
            release_held(state);
            return RequestError{error_code::kDisplayUnavailable, *refusal};
        }
    }
    if (const auto failure =
            apply_grant(state.grant, request.sessionId, request.permissionEpoch, request.allowControl, now)) {
        return gate_error(*failure);
    }
    // Renewing the active grant of the same session keeps what is held; anything else releases it.
    if (!renewsActiveGrant) {
        release_held(state);
    }
    return Json{{"allowControl", request.allowControl}, {"permissionEpoch", request.permissionEpoch}};
}

Answer input(HelperState& state, const request::Input& request, std::uint64_t now) {
    if (const auto failure = check_input(state.grant, request.sessionId, request.permissionEpoch, request.seq,
                                         request.event, now)) {
        return gate_error(*failure);
    }
    return gate_input(state, request.event);
}

Answer heartbeat(HelperState& state, const request::Heartbeat& request, std::uint64_t now) {
    if (const auto failure = check_heartbeat(state.grant, request.sessionId, request.permissionEpoch, now)) {
        return gate_error(*failure);
    }
    return Json::object();
}

Answer revoke(HelperState& state, const request::Revoke& request) {
    if (const auto failure = check_revoke(state.grant, request.sessionId, request.permissionEpoch)) {
        return gate_error(*failure);
    }
    state.grant.permissionEpoch = request.permissionEpoch;
    state.grant.controlAllowed = false;
    release_held(state);
    return Json{{"allowControl", false}};
}

Answer consent(HelperState& state, const request::Consent& request) {
    ConsentAnswer answer = state.backend->request_consent(request.restoreToken, request.timeoutMs);
    if (answer.result) {
        return std::move(*answer.result);
    }
    return answer.error;
}

Answer stop(HelperState& state) {
    state.grant.controlAllowed = false;
    release_held(state);
    return Json{{"stopped", true}};
}

Answer carry_out(HelperState& state, const Request& request, std::uint64_t now) {
    return std::visit(
        [&](const auto& r) -> Answer {
            using Type = std::decay_t<decltype(r)>;
            if constexpr (std::is_same_v<Type, request::Capabilities>) {
                return capabilities(state);
            } else if constexpr (std::is_same_v<Type, request::Grant>) {
                return grant(state, r, now);
            } else if constexpr (std::is_same_v<Type, request::Input>) {
                return input(state, r, now);
            } else if constexpr (std::is_same_v<Type, request::Heartbeat>) {
                return heartbeat(state, r, now);
            } else if constexpr (std::is_same_v<Type, request::Revoke>) {
                return revoke(state, r);
            } else if constexpr (std::is_same_v<Type, request::Consent>) {
                return consent(state, r);
            } else if constexpr (std::is_same_v<Type, request::HostWindow>) {
                return Json{{"used", state.probe->host_window_hint(r.pointerInside, r.focused)}};
            } else {
                return stop(state);
            }
        },
        request);
}

}  // namespace

Json handle_request(HelperState& state, const Json& value, std::uint64_t now) {
    heartbeat_tick(state, now);
    const std::optional<std::string> requestId = bounded_request_id(value);
    if (!requestId) {
        return build_error_reply(std::nullopt, error_code::kInvalidRequest, error_message::kBoundedRequestId);
    }
    const std::optional<Request> request = decode_request(value);
    if (!request) {
        return build_error_reply(requestId, error_code::kInvalidRequest, error_message::kMalformedRequest);
    }
    Answer answer = carry_out(state, *request, now);
    if (auto* error = std::get_if<RequestError>(&answer)) {
        return build_error_reply(requestId, error->code, error->message);
    }
    return build_success_reply(*requestId, std::move(std::get<Json>(answer)));
}

void heartbeat_tick(HelperState& state, std::uint64_t now) {
    GrantState& grant = state.grant;
    if (grant.controlAllowed && !grant.expired &&
        elapsed_ms(grant.lastHeartbeatMs, now) >= kHeartbeatExpiryMs) {
        grant.expired = true;
        release_held(state);
    }
    if (now >= state.nextProbePollMs) {
        state.nextProbePollMs = now + kDesktopPollIntervalMs;
        desktop_check(state);
    }
    state.backend->catch_up();
    if (const auto fault = state.backend->poll_error()) {
        state.notice(*fault);
        grant.controlAllowed = false;
        release_held(state);
    }
}

}  // namespace corvane::input
