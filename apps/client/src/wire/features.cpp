#include "wire/features.h"

#include "wire/text_rules.h"

namespace corvane {

namespace {
constexpr std::size_t maxFeatures = 16;
constexpr qsizetype maxFeatureBytes = 32;
}  // namespace

QStringList featureList(const nlohmann::ordered_json& value) {
    if (!value.is_array() || value.size() > maxFeatures) {
        return {};
    }
    QStringList features;
    for (const auto& entry : value) {
        const std::optional<QString> word = wire::textOf(entry);
        if (!word || word->toUtf8().size() > maxFeatureBytes) {
            return {};
        }
        if (!features.contains(*word)) {
            features.append(*word);
        }
    }
    return features;
}

}  // namespace corvane
