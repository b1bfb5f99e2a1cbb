#include "session/peer_features.h"

#include <QRegularExpression>

#include "corvane/json/strict.h"

namespace corvane {

namespace {

constexpr int kMaxNames = 32;
constexpr int kMaxNameLength = 64;
constexpr int kMaxSoundText = 200;

}  // namespace

QStringList announcedFeatures() {
    return {QStringLiteral("sound.request"), QStringLiteral("media.renegotiate"), QStringLiteral("quality")};
}

nlohmann::ordered_json featuresMessage(std::optional<bool> soundAvailable, const QString& reason) {
    nlohmann::ordered_json names = nlohmann::ordered_json::array();
    for (const QString& name : announcedFeatures()) {
        names.push_back(name.toStdString());
    }
    nlohmann::ordered_json message = {{"v", 1}, {"type", "features"}, {"features", names}};
    if (soundAvailable) {
        message["sound"] = *soundAvailable ? "available" : "unavailable";
        const QString cleaned = cleanSoundText(reason);
        if (!*soundAvailable && !cleaned.isEmpty()) {
            message["soundReason"] = cleaned.toStdString();
        }
    }
    return message;
}

QString cleanSoundText(const QString& text) {
    static const QRegularExpression unsafe(QStringLiteral("[\\p{Cc}\\p{Cf}\\x{2028}\\x{2029}]+"),
                                           QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression space(QStringLiteral("\\s+"),
                                          QRegularExpression::UseUnicodePropertiesOption);
    QString cleaned =
        QString(text).replace(unsafe, QStringLiteral(" ")).replace(space, QStringLiteral(" ")).trimmed();
    if (cleaned.size() > kMaxSoundText) {
        cleaned.truncate(kMaxSoundText);
    }
    return cleaned;
}

QString cleanSoundText(const nlohmann::ordered_json& value) {
    if (value.is_null()) {
        return QString();
    }
    return cleanSoundText(
        QString::fromStdString(value.is_string() ? value.get<std::string>() : value.dump()));
}

std::optional<PeerFeatures> readFeatures(const nlohmann::ordered_json& message) {
    static const QRegularExpression featureName(QStringLiteral("^[a-z0-9.]+$"));
    if (json::text(message, "type", 64) != std::optional<std::string>("features")) {
        return std::nullopt;
    }
    const auto* list = json::member(message, "features");
    if (list == nullptr || !list->is_array() || list->size() > kMaxNames) {
        return std::nullopt;
    }
    PeerFeatures features;
    for (const auto& entry : *list) {
        if (!entry.is_string() || json::utf16Length(entry.get<std::string>()) > kMaxNameLength) {
            return std::nullopt;
        }
        const QString name = QString::fromStdString(entry.get<std::string>());
        if (!featureName.match(name).hasMatch()) {
            return std::nullopt;
        }
        features.names.insert(name);
    }
    if (const auto* sound = json::member(message, "sound")) {
        if (*sound != "available" && *sound != "unavailable") {
            return std::nullopt;
        }
        features.sound = QString::fromStdString(sound->get<std::string>());
    }
    const auto* reason = json::member(message, "soundReason");
    if (reason != nullptr && !reason->is_string()) {
        return std::nullopt;
    }
    if (features.sound == QLatin1String("unavailable") && reason != nullptr) {
        features.soundReason = cleanSoundText(*reason);
    }
    return features;
}

}  // namespace corvane
