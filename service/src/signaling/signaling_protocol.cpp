#include "signaling/signaling_protocol.h"

#include <QDebug>

#include "domain/session_rules.h"
#include "protocol/body_reader.h"
#include "protocol/json_input.h"
#include "util/iso_time.h"

namespace corvane::service {

namespace {

constexpr std::size_t kMissedSent = 20;
constexpr std::size_t kMaxClaims = 16;

std::vector<std::string> optionalTextList(const Json& message, const char* key, std::size_t maxCount,
                                          std::size_t maxUnits) {
    const Json* value = corvane::json::member(message, key);
    if (value == nullptr || value->is_null()) {
        return {};
    }
    return BodyReader(message).textList(key, maxCount, maxUnits);
}

bool offers(const std::vector<std::string>& features, std::string_view feature) {
    return std::find(features.begin(), features.end(), feature) != features.end();
}

}  // namespace

SignalingProtocol::SignalingProtocol(DeskConnections& desks, SessionService& sessions, DeviceAuth& deviceAuth,
                                     DeviceStore& devices, MissedStore& missed, WolStore& wol,
                                     Announcements& announcements, const ReleaseCatalog& releases,
                                     const Clock& clock, const ServiceConfig& config, const Faults& faults)
    : desks_(desks),
      sessions_(sessions),
      deviceAuth_(deviceAuth),
      devices_(devices),
      missed_(missed),
      wol_(wol),
      announcements_(announcements),
      releases_(releases),
      clock_(clock),
      config_(config),
      faults_(faults) {
    connect(&desks_, &DeskConnections::frame, this, &SignalingProtocol::onFrame);
    connect(&desks_, &DeskConnections::gone, this, &SignalingProtocol::onGone);
}

void SignalingProtocol::onFrame(SignalingConnection* connection, const QString& text) {
    const qint64 now = clock_.nowMs();
    connection->lastFrameAtMs = now;
    const std::string utf8 = text.toStdString();
    auto message = parseInput(utf8, static_cast<std::size_t>(config_.limits.maxFrameBytes));
    const std::string* type = nullptr;
    if (message && message->is_object()) {
        if (const Json* value = corvane::json::member(*message, "type");
            value != nullptr && value->is_string()) {
            type = &value->get_ref<const std::string&>();
        }
    }
    if (!connection->authenticated) {
        if (type == nullptr || *type != "authenticate") {
            connection->close(close::kPolicy, QStringLiteral("Authenticate first"), false);
            return;
        }
        authenticate(connection, *message);
        return;
    }
    if (type == nullptr) {
        sendError(connection,
                  ApiError(400, code::kInvalidRequest, "Each frame must be a JSON object with a type"),
                  Json::object());
        return;
    }
    try {
        handle(connection, *type, *message);
    } catch (const ApiError& error) {
        sendError(connection, error, *message);
    } catch (const std::exception& failure) {
        qWarning().noquote() << "signalling message failed:" << QString::fromStdString(*type)
                             << failure.what();
        sendError(connection, ApiError(500, code::kInternal, "The service failed to handle the message"),
                  *message);
    }
}

void SignalingProtocol::handle(SignalingConnection* connection, const std::string& type,
                               const Json& message) {
    const std::string& deviceId = connection->deviceId;
    if (type == "heartbeat") {
        connection->send({{"type", "heartbeat"}});
        return;
    }
    const BodyReader fields(message);
    if (type == "signal") {
        const std::string kind = fields.text("kind", 16);
        Json payload = fields.object("payload");
        if (faults_.rewriteSignal) {
            faults_.rewriteSignal(kind, payload);
        }
        sessions_.relaySignal(deviceId, fields.text("sessionId", kSessionIdUnits), kind, payload);
    } else if (type == "session.connected") {
        sessions_.markConnected(deviceId, fields.text("sessionId", kSessionIdUnits));
    } else if (type == "session.authenticated") {
        sessions_.markAuthenticated(deviceId, fields.text("sessionId", kSessionIdUnits));
    } else if (type == "authenticate") {
        throw ApiError(400, code::kInvalidRequest, "This socket is authenticated already");
    } else {
        throw ApiError(400, code::kInvalidRequest, "Unknown message type: " + type.substr(0, 64));
    }
}

void SignalingProtocol::authenticate(SignalingConnection* connection, const Json& message) {
    if (faults_.restarting(clock_.nowMs())) {
        connection->close(close::kRestarting, close::kServiceRestarting, true);
        return;
    }
    const std::string token = corvane::json::text(message, "token", 256).value_or("");
    auto checked = deviceAuth_.check(token);
    if (auto* refusal = std::get_if<DeskRefusal>(&checked)) {
        switch (*refusal) {
            case DeskRefusal::Blocked:
                connection->close(close::kPolicy, close::kDeskBlocked, false);
                break;
            case DeskRefusal::SignInRequired:
                connection->close(close::kPolicy, close::kSignedOut, false);
                break;
            case DeskRefusal::Unknown:
                sendError(connection, refusalError(*refusal), Json::object());
                connection->close(close::kPolicy, QString::fromUtf8(code::kDeviceUnknown), false);
                break;
        }
        return;
    }
    const DeviceRecord device = std::get<DeviceRecord>(std::move(checked));
    std::vector<std::string> claims;
    std::vector<std::string> features;
    ClientInfo client;
    try {
        features = optionalTextList(message, "features", 16, 32);
        if (auto resume = BodyReader(message).optionalText("resume", kSessionIdUnits)) {
            claims.push_back(*resume);
            for (auto& more : optionalTextList(message, "resumeMore", kMaxClaims - 1, kSessionIdUnits)) {
                claims.push_back(std::move(more));
            }
        }
        if (const Json* info = corvane::json::object(message, "client")) {
            client = {corvane::json::text(*info, "version", 32).value_or(""),
                      corvane::json::text(*info, "os", 64).value_or(""),
                      corvane::json::text(*info, "arch", 16).value_or("")};
        }
    } catch (const ApiError& error) {
        sendError(connection, error, Json::object());
        connection->close(close::kPolicy, QStringLiteral("Invalid authenticate"), false);
        return;
    }
    connection->deviceId = device.id;
    connection->authenticated = true;
    connection->resumeOffered = config_.limits.graceSeconds > 0 && offers(features, "session.resume");
    if (SignalingConnection* previous = desks_.attach(connection, device.id)) {
        previous->close(close::kReplaced, QStringLiteral("This desk went online elsewhere"), false);
    }
    devices_.setLastSeen(device.id, clock_.nowMs());
    devices_.setClientInfo(device.id, client);
    connection->send(authenticatedMessage(device, client.version, sessions_.resume(device.id, claims)));
    sessions_.endUnclaimed(device.id, claims);
}

Json SignalingProtocol::authenticatedMessage(const DeviceRecord& device, const std::string& clientVersion,
                                             const std::vector<Json>& answers) {
    Json missed = Json::array();
    const auto requests = missed_.of(device.id);
    for (std::size_t i = requests.size() > kMissedSent ? requests.size() - kMissedSent : 0;
         i < requests.size(); ++i) {
        const auto& r = requests[i];
        missed.push_back({{"at", isoTime(r.at)},
                          {"controllerName", r.controllerName},
                          {"controllerPublicId", r.controllerPublicId},
                          {"mode", r.unattended ? "unattended" : "attended"}});
    }
    Json message = {{"type", "authenticated"},
                    {"deviceId", device.id},
                    {"publicId", device.publicId},
                    {"features", offeredFeatures()},
                    {"signalGraceSeconds", config_.limits.graceSeconds},
                    {"relayAvailable", config_.ice.relayAvailable()},
                    {"missed", std::move(missed)},
                    {"wolStored", wol_.of(device.id).has_value()}};
    if (auto update = releases_.advice(clientVersion)) {
        message["update"] = *update;
    }
    if (auto announcement = announcements_.current()) {
        message["announcement"] = *announcement;
    }
    if (!answers.empty()) {
        message["resume"] = answers.front();
        message["resumeMore"] = Json(std::vector<Json>(answers.begin() + 1, answers.end()));
    }
    return message;
}

std::vector<std::string> SignalingProtocol::offeredFeatures() const {
    std::vector<std::string> features;
    if (config_.limits.graceSeconds > 0) {
        features.emplace_back("session.resume");
    }
    features.emplace_back("session.multi");
    features.emplace_back("missed");
    features.emplace_back("wol.send");
    return features;
}

void SignalingProtocol::onGone(SignalingConnection* connection) {
    if (!connection->authenticated || !desks_.detach(connection)) {
        return;
    }
    try {
        devices_.setLastSeen(connection->deviceId, clock_.nowMs());
        sessions_.deskLeft(connection->deviceId, connection->resumeOffered && connection->mayHold);
    } catch (const std::exception& failure) {
        qWarning().noquote() << "a desk's departure failed to process:" << failure.what();
    }
}

void SignalingProtocol::runDue() {
    const qint64 now = clock_.nowMs();
    for (SignalingConnection* connection : desks_.all()) {
        if (!connection->authenticated) {
            if (now - connection->openedAtMs >= config_.limits.authTimeoutMs) {
                connection->close(close::kPolicy, QStringLiteral("Authentication timed out"), false);
            }
            continue;
        }
        const qint64 silence = sessions_.holdsConnectedSession(connection->deviceId)
                                   ? config_.limits.liveSilenceMs
                                   : config_.limits.idleSilenceMs;
        if (now - connection->lastFrameAtMs >= silence) {
            connection->abort();
        }
    }
}

void SignalingProtocol::stop() {
    desks_.disconnect(this);
}

void SignalingProtocol::sendError(SignalingConnection* connection, const ApiError& error,
                                  const Json& message) {
    Json frame = {{"type", "error"}, {"error", error.errorObject()}};
    if (auto sessionId = corvane::json::text(message, "sessionId", kSessionIdUnits)) {
        frame["sessionId"] = *sessionId;
    }
    connection->send(frame);
}

}  // namespace corvane::service
