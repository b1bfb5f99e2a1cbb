#pragma once
// The host's video quality governor as pure functions over plain values: the seven quality
// levels, the classification of one measurement and the step from one state to the next, the
// settings each mode and level sends with, and the quality messages and label.
#include <QString>
#include <cstdint>
#include <optional>

#include <nlohmann/json.hpp>

namespace corvane {

// "auto", "quality" or "speed"; anything else is "auto".
QString normalQualityMode(const nlohmann::ordered_json& mode);
QString normalQualityMode(const QString& mode);

struct QualityStep {
    double scale;
    int fps;
    int maxKbps;       // 0: no cap
    int minAvailKbps;  // the outgoing bitrate this level needs
};

inline constexpr int kQualityMaxLevel = 6;
const QualityStep& qualityStep(int level);  // clamped to 0..6

struct QualitySettings {
    double scale = 1.0;
    int fps = 30;
    int maxKbps = 0;
    QString degradation = QStringLiteral("maintain-resolution");

    nlohmann::ordered_json toJson() const;
    QString toString() const;
    bool operator==(const QualitySettings&) const = default;
};

QualitySettings qualitySettings(const QString& mode, int level = 0);

// One measurement on the host. Times are wall-clock milliseconds.
struct QualitySample {
    std::int64_t at = 0;
    std::optional<int> rttMs;
    std::optional<double> loss;  // 0..1
    std::optional<int> availableKbps;
    std::optional<int> freezes;
    std::optional<double> fps;
    std::optional<double> width;
    std::optional<double> height;
    std::optional<double> sourceFps;  // frames a second the video's source gave the encoder
    std::optional<int> sentKbps;
    std::optional<QString> limitation;  // "none", "cpu", "bandwidth", …

    QualitySample withFreezes(int count) const;
};

enum class SampleKind { Severe, Poor, Limited, Neutral, Good };

struct SampleClass {
    std::optional<QString> cause;  // "loss", "freeze", "bandwidth", "cpu"
    SampleKind kind;
    bool operator==(const SampleClass&) const = default;
};

SampleClass classifyQualitySample(const QualitySample& sample, int level, std::int64_t elapsedMs);

struct GovernorState {
    QString mode = QStringLiteral("auto");
    int level = 0;
    int poorRun = 0;
    int limitedRun = 0;
    std::int64_t upHoldMs = 10000;
    std::int64_t startedAt = 0;
    std::optional<std::int64_t> goodSince;
    std::optional<std::int64_t> lastChangeAt;
    std::optional<std::int64_t> lastUpAt;
    std::optional<QString> cause;

    static GovernorState initial(std::int64_t now);
    bool operator==(const GovernorState&) const = default;
};

struct GovernorResult {
    GovernorState state;
    bool changed = false;
    QualitySettings settings;
};

GovernorResult governorStep(const GovernorState& state, const QualitySample& sample);
GovernorState governorMode(const GovernorState& state, const QString& mode, std::int64_t now);

// {"v": 1, "type": "quality.state", "mode", "level", "cause", "scale", "fps", "maxKbps"}.
nlohmann::ordered_json qualityStateMessage(const GovernorState& state, const QualitySettings& settings);

bool validQualityMode(const nlohmann::ordered_json& message);
bool validQualityState(const nlohmann::ordered_json& message);
bool validQualityReport(const nlohmann::ordered_json& message);

// What the controller receives: size and frame rate, and freezes and drops since the last look.
struct ReceivedVideo {
    std::optional<double> width;
    std::optional<double> height;
    std::optional<double> fps;
    int freezes = 0;
    int dropped = 0;
};

// "Auto (lowered: packet loss) · 1280×720 · 15 fps" and the like.
QString qualityLabel(const QString& mode, const std::optional<nlohmann::ordered_json>& peerState,
                     const std::optional<ReceivedVideo>& video);

}  // namespace corvane
