#include "lib/replies.h"

namespace corvane::input {

Json build_error_reply(const std::optional<std::string>& requestId, std::string_view code,
                       std::string_view message) {
    Json reply = Json::object();
    reply["error"] = Json{{"code", code}, {"message", message}};
    reply["ok"] = false;
    reply["requestId"] = requestId ? Json(*requestId) : Json(nullptr);
    return reply;
}

Json build_success_reply(const std::string& requestId, Json result) {
    Json reply = Json::object();
    reply["ok"] = true;
    reply["requestId"] = requestId;
    reply["result"] = std::move(result);
    return reply;
}

Json build_hold_notice(std::uint64_t waitMs) {
    return Json{{"notice", "hold"}, {"ms", waitMs}};
}

}  // namespace corvane::input
