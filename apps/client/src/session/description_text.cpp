#include "session/description_text.h"

#include "corvane/json/strict.h"

namespace corvane {

QString descriptionText(const nlohmann::ordered_json& carrier) {
    return QString::fromStdString(json::text(carrier, "sdp", kMaxDescriptionUnits).value_or(std::string()));
}

}  // namespace corvane
