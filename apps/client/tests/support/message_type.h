#pragma once
// The "type" of a control message as text, for tests that count messages of one kind; empty when
// the text is not a JSON object with a string "type".
#include <QString>
#include <nlohmann/json.hpp>
#include <string>

namespace corvane::testing {

inline QString messageType(const QString& text) {
    const nlohmann::ordered_json message = nlohmann::ordered_json::parse(text.toStdString(), nullptr, false);
    return message.is_object() && message.contains("type") && message["type"].is_string()
               ? QString::fromStdString(message["type"].get<std::string>())
               : QString();
}

}  // namespace corvane::testing
