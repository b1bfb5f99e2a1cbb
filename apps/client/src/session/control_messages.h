#pragma once
// The control channel's envelope: which frames are read at all, which side handles each message
// type, and the checks of the two renegotiation messages.
#include <QString>
#include <optional>

#include <nlohmann/json.hpp>

namespace corvane {

// Longest control text read, in UTF-16 units.
inline constexpr int kMaxControlText = 65536;

// The JSON object a text frame holds; none when it is too long or not an object.
std::optional<nlohmann::ordered_json> decodeControlText(const QString& text);

enum class ControlReceiver { Host, Controller, Either };

// Which side handles a message type; none for a type no side of this system handles.
std::optional<ControlReceiver> controlReceiver(const QString& type);

// "media.offer": an "id" of 1 to 64 and an "sdp" of 1 to 65536 UTF-16 units.
bool validMediaOffer(const nlohmann::ordered_json& message);
// "media.answer": an "inReplyTo" of 1 to 64 units, and an "sdp" of 1 to 65536 units or any
// "error" text.
bool validMediaAnswer(const nlohmann::ordered_json& message);

}  // namespace corvane
