#include "lib/request_decoder.h"

#include <limits>
#include <string_view>

namespace corvane::input {
namespace {

// A member looked up by exact name; null counts as absent.
const Json* present(const Json& object, std::string_view name) {
    const auto it = object.find(name);
    if (it == object.end() || it->is_null()) {
        return nullptr;
    }
    return &*it;
}

// Each reader answers false when a required member is missing or any member has the wrong type.
bool read_string(const Json& object, std::string_view name, std::string& out) {
    const Json* value = present(object, name);
    if (value == nullptr || !value->is_string()) {
        return false;
    }
    out = value->get<std::string>();
    return true;
}

bool read_optional_string(const Json& object, std::string_view name, std::optional<std::string>& out) {
    const Json* value = present(object, name);
    if (value == nullptr) {
        return true;
    }
    if (!value->is_string()) {
        return false;
    }
    out = value->get<std::string>();
    return true;
}

bool read_u64(const Json& object, std::string_view name, std::uint64_t& out) {
    const Json* value = present(object, name);
    // Only an integer written without sign, fraction or exponent that fits 64 bits is unsigned here.
    if (value == nullptr || !value->is_number_unsigned()) {
        return false;
    }
    out = value->get<std::uint64_t>();
    return true;
}

bool read_bool(const Json& object, std::string_view name, bool& out) {
    const Json* value = present(object, name);
    if (value == nullptr || !value->is_boolean()) {
        return false;
    }
    out = value->get<bool>();
    return true;
}

bool read_number(const Json& object, std::string_view name, double& out) {
    const Json* value = present(object, name);
    if (value == nullptr || !value->is_number()) {
        return false;
    }
    out = value->get<double>();
    return true;
}

bool read_optional_number(const Json& object, std::string_view name, std::optional<double>& out) {
    const Json* value = present(object, name);
    if (value == nullptr) {
        return true;
    }
    if (!value->is_number()) {
        return false;
    }
    out = value->get<double>();
    return true;
}

template <typename Event>
std::optional<InputEvent> decode_pointer_button(const Json& object) {
    Event event;
    std::uint64_t button = 0;
    if (!read_u64(object, "button", button) || button > std::numeric_limits<std::uint8_t>::max() ||
        !read_optional_number(object, "x", event.x) || !read_optional_number(object, "y", event.y)) {
        return std::nullopt;
    }
    event.button = static_cast<std::uint8_t>(button);
    return event;
}

template <typename Event>
std::optional<InputEvent> decode_key(const Json& object) {
    Event event;
    if (!read_string(object, "code", event.code)) {
        return std::nullopt;
    }
    // Unlike every other optional member, "key" may be absent but not null.
    const auto key = object.find("key");
    if (key != object.end()) {
        if (!key->is_string()) {
            return std::nullopt;
        }
        event.key = key->get<std::string>();
    }
    return event;
}

template <typename SessionRequest>
std::optional<SessionRequest> decode_session_request(const Json& object) {
    SessionRequest request;
    if (!read_string(object, "sessionId", request.sessionId) ||
        !read_u64(object, "permissionEpoch", request.permissionEpoch)) {
        return std::nullopt;
    }
    return request;
}

std::optional<Request> decode_grant(const Json& object) {
    request::Grant grant;
    if (!read_string(object, "sessionId", grant.sessionId) ||
        !read_u64(object, "permissionEpoch", grant.permissionEpoch) ||
        !read_bool(object, "allowControl", grant.allowControl) ||
        !read_optional_string(object, "displayId", grant.displayId)) {
        return std::nullopt;
    }
    return grant;
}

std::optional<Request> decode_input(const Json& object) {
    request::Input input;
    if (!read_string(object, "sessionId", input.sessionId) ||
        !read_u64(object, "permissionEpoch", input.permissionEpoch) || !read_u64(object, "seq", input.seq)) {
        return std::nullopt;
    }
    const Json* event = present(object, "event");
    if (event == nullptr) {
        return std::nullopt;
    }
    auto decoded = decode_input_event(*event);
    if (!decoded) {
        return std::nullopt;
    }
    input.event = std::move(*decoded);
    return input;
}

std::optional<Request> decode_consent(const Json& object) {
    request::Consent consent;
    if (!read_optional_string(object, "restoreToken", consent.restoreToken)) {
        return std::nullopt;
    }
    if (present(object, "timeoutMs") != nullptr && !read_u64(object, "timeoutMs", consent.timeoutMs)) {
        return std::nullopt;
    }
    return consent;
}

std::optional<Request> decode_host_window(const Json& object) {
    request::HostWindow hint;
    if (!read_bool(object, "pointerInside", hint.pointerInside) ||
        !read_bool(object, "focused", hint.focused)) {
        return std::nullopt;
    }
    return hint;
}

}  // namespace

std::optional<InputEvent> decode_input_event(const Json& object) {
    if (!object.is_object()) {
        return std::nullopt;
    }
    std::string kind;
    if (!read_string(object, "kind", kind)) {
        return std::nullopt;
    }
    if (kind == "pointer_move") {
        PointerMove move;
        if (!read_number(object, "x", move.x) || !read_number(object, "y", move.y)) {
            return std::nullopt;
        }
        return move;
    }
    if (kind == "pointer_down") {
        return decode_pointer_button<PointerDown>(object);
    }
    if (kind == "pointer_up") {
        return decode_pointer_button<PointerUp>(object);
    }
    if (kind == "wheel") {
        Wheel wheel;
        if (!read_number(object, "deltaX", wheel.deltaX) || !read_number(object, "deltaY", wheel.deltaY)) {
            return std::nullopt;
        }
        return wheel;
    }
    if (kind == "key_down") {
        return decode_key<KeyDown>(object);
    }
    if (kind == "key_up") {
        return decode_key<KeyUp>(object);
    }
    if (kind == "release_all") {
        return ReleaseAll{};
    }
    return std::nullopt;
}

std::optional<Request> decode_request(const Json& object) {
    if (!object.is_object()) {
        return std::nullopt;
    }
    std::string type;
    if (!read_string(object, "type", type)) {
        return std::nullopt;
    }
    if (type == "capabilities") {
        return request::Capabilities{};
    }
    if (type == "grant") {
        return decode_grant(object);
    }
    if (type == "input") {
        return decode_input(object);
    }
    if (type == "heartbeat") {
        return decode_session_request<request::Heartbeat>(object);
    }
    if (type == "revoke") {
        return decode_session_request<request::Revoke>(object);
    }
    if (type == "consent") {
        return decode_consent(object);
    }
    if (type == "host_window") {
        return decode_host_window(object);
    }
    if (type == "stop") {
        return request::Stop{};
    }
    return std::nullopt;
}

}  // namespace corvane::input
