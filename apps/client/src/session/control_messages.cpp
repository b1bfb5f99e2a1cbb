#include "session/control_messages.h"

#include <QHash>

#include "corvane/json/strict.h"
#include "session/description_text.h"

namespace corvane {

namespace {

using Json = nlohmann::ordered_json;

constexpr std::size_t kMaxIdUnits = 64;

bool nonEmptyText(const Json& message, const char* key, std::size_t maxUnits) {
    const auto value = json::text(message, key, maxUnits);
    return value && !value->empty();
}

}  // namespace

std::optional<Json> decodeControlText(const QString& text) {
    if (text.size() > kMaxControlText) {
        return std::nullopt;
    }
    const QByteArray utf8 = text.toUtf8();
    auto decoded = json::parse(std::string_view(utf8.constData(), utf8.size()), utf8.size());
    if (!decoded || !decoded->is_object()) {
        return std::nullopt;
    }
    return decoded;
}

std::optional<ControlReceiver> controlReceiver(const QString& type) {
    using R = ControlReceiver;
    static const QHash<QString, R> catalogue{
        {"auth.response", R::Host},
        {"auth.unsupported", R::Host},
        {"hello", R::Host},
        {"auth.challenge", R::Controller},
        {"auth.result", R::Controller},
        {"auth.code", R::Controller},
        {"auth.code.response", R::Host},
        {"window.minimize", R::Host},
        {"window.result", R::Controller},
        {"inactivity.warning", R::Controller},
        {"inactivity.cleared", R::Controller},
        {"inactivity.keep", R::Host},
        {"chat", R::Either},
        {"stop", R::Either},
        {"permission", R::Controller},
        {"signaling", R::Either},
        {"recording", R::Host},
        {"input.blocked", R::Controller},
        {"clipboard", R::Either},
        {"clipboard.request", R::Host},
        {"clipboard.unavailable", R::Controller},
        {"heartbeat", R::Host},
        {"features", R::Either},
        {"sound.request", R::Host},
        {"sound.reply", R::Controller},
        {"media.offer", R::Controller},
        {"media.answer", R::Host},
        {"quality.mode", R::Host},
        {"quality.state", R::Controller},
        {"quality.report", R::Host},
        {"input", R::Host},
    };
    const auto found = catalogue.constFind(type);
    if (found == catalogue.constEnd()) {
        return std::nullopt;
    }
    return *found;
}

bool validMediaOffer(const Json& message) {
    return json::text(message, "type", 64) == std::optional<std::string>("media.offer") &&
           nonEmptyText(message, "id", kMaxIdUnits) && nonEmptyText(message, "sdp", kMaxDescriptionUnits);
}

bool validMediaAnswer(const Json& message) {
    if (json::text(message, "type", 64) != std::optional<std::string>("media.answer") ||
        !nonEmptyText(message, "inReplyTo", kMaxIdUnits)) {
        return false;
    }
    const Json* error = json::member(message, "error");
    return nonEmptyText(message, "sdp", kMaxDescriptionUnits) || (error != nullptr && error->is_string());
}

}  // namespace corvane
