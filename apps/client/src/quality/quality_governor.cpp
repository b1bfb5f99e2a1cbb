#include "quality/quality_governor.h"

#include <algorithm>
#include <cmath>

#include <QStringList>

#include "corvane/json/strict.h"

namespace corvane {

namespace {

using Json = nlohmann::ordered_json;

constexpr QualityStep kSteps[] = {
    {1.0, 30, 0, 1200},  {1.0, 20, 2500, 800}, {1.25, 15, 1500, 550}, {1.5, 12, 1000, 350},
    {2.0, 10, 600, 220}, {2.5, 8, 350, 120},   {3.0, 5, 200, 0},
};

constexpr std::int64_t kHoldMs = 5000;
constexpr std::int64_t kLateMs = 15000;
constexpr std::int64_t kQuickDropMs = 15000;
constexpr std::int64_t kUpHoldStartMs = 10000;
constexpr std::int64_t kUpHoldMaxMs = 120000;
constexpr std::int64_t kUpHoldResetMs = 60000;

bool known(const std::optional<double>& x) {
    return x && std::isfinite(*x) && *x >= 0;
}

bool isCause(const Json& value) {
    return value.is_string() &&
           (value == "loss" || value == "freeze" || value == "bandwidth" || value == "cpu");
}

bool intIn(const Json& message, const char* key, std::int64_t low, std::int64_t high) {
    const Json* value = json::member(message, key);
    if (value == nullptr || !value->is_number_integer()) {
        return false;
    }
    const auto number = json::integer(message, key);
    return number && *number >= low && *number <= high;
}

bool numberIn(const Json& value, double low, double high) {
    if (!value.is_number()) {
        return false;
    }
    const double x = value.get<double>();
    return std::isfinite(x) && x >= low && x <= high;
}

}  // namespace

QString normalQualityMode(const QString& mode) {
    if (mode == QLatin1String("quality") || mode == QLatin1String("speed")) {
        return mode;
    }
    return QStringLiteral("auto");
}

QString normalQualityMode(const Json& mode) {
    return mode.is_string() ? normalQualityMode(QString::fromStdString(mode.get<std::string>()))
                            : QStringLiteral("auto");
}

const QualityStep& qualityStep(int level) {
    return kSteps[std::clamp(level, 0, kQualityMaxLevel)];
}

Json QualitySettings::toJson() const {
    return {{"scale", scale}, {"fps", fps}, {"maxKbps", maxKbps}, {"degradation", degradation.toStdString()}};
}

QString QualitySettings::toString() const {
    return QStringLiteral("QualitySettings(%1)").arg(QString::fromStdString(toJson().dump()));
}

QualitySettings qualitySettings(const QString& mode, int level) {
    if (mode == QLatin1String("quality")) {
        return {1.0, 30, 0, QStringLiteral("maintain-resolution")};
    }
    if (mode == QLatin1String("speed")) {
        return {1.5, 30, 1500, QStringLiteral("maintain-framerate")};
    }
    const QualityStep& row = qualityStep(level);
    return {row.scale, row.fps, row.maxKbps, QStringLiteral("maintain-resolution")};
}

QualitySample QualitySample::withFreezes(int count) const {
    QualitySample copy = *this;
    copy.freezes = count;
    return copy;
}

SampleClass classifyQualitySample(const QualitySample& sample, int level, std::int64_t elapsedMs) {
    // Absent figures as flags beside plain numbers.
    const bool hasLoss = known(sample.loss);
    const double loss = hasLoss ? *sample.loss : 0;
    const bool hasAvailable = sample.availableKbps && *sample.availableKbps >= 0;
    const double available = hasAvailable ? *sample.availableKbps : 0;
    const std::optional<QString>& reason = sample.limitation;
    const QualityStep& row = qualityStep(level);
    const bool fpsHalf = known(sample.fps) && *sample.fps >= 0.5 * row.fps;
    const int freezes = sample.freezes && *sample.freezes >= 0 && fpsHalf ? *sample.freezes : 0;
    const bool late = elapsedMs >= kLateMs;
    const auto is = [&](const char* name) { return reason && *reason == QLatin1String(name); };

    if (hasLoss && loss >= 0.15) {
        return {QStringLiteral("loss"), SampleKind::Severe};
    }
    if (hasLoss && loss >= 0.05) {
        return {QStringLiteral("loss"), SampleKind::Poor};
    }
    if (freezes > 0) {
        return {QStringLiteral("freeze"), SampleKind::Poor};
    }
    if (is("cpu")) {
        return {QStringLiteral("cpu"), SampleKind::Limited};
    }
    if (late && is("bandwidth")) {
        return {QStringLiteral("bandwidth"), SampleKind::Limited};
    }
    if (late && hasAvailable && available < row.minAvailKbps) {
        return {QStringLiteral("bandwidth"), SampleKind::Limited};
    }
    if (!hasLoss && (!is("none") || !hasAvailable)) {
        return {std::nullopt, SampleKind::Neutral};
    }
    if (hasLoss && loss >= 0.02) {
        return {std::nullopt, SampleKind::Neutral};
    }
    if (is("bandwidth")) {
        return {std::nullopt, SampleKind::Neutral};
    }
    if (level > 0 && hasAvailable && available < 1.25 * qualityStep(std::max(level - 1, 0)).minAvailKbps) {
        return {std::nullopt, SampleKind::Neutral};
    }
    return {std::nullopt, SampleKind::Good};
}

GovernorState GovernorState::initial(std::int64_t now) {
    GovernorState state;
    state.startedAt = now;
    return state;
}

GovernorResult governorStep(const GovernorState& state, const QualitySample& sample) {
    const std::int64_t now = sample.at;
    GovernorState next = state;
    if (state.mode != QLatin1String("auto")) {
        next.level = 0;
        next.poorRun = 0;
        next.limitedRun = 0;
        next.goodSince.reset();
        next.cause.reset();
        return {next, state.level != 0, qualitySettings(state.mode)};
    }
    if (state.lastChangeAt && now - *state.lastChangeAt < kHoldMs) {
        next.poorRun = 0;
        next.limitedRun = 0;
        next.goodSince.reset();
        return {next, false, qualitySettings(QStringLiteral("auto"), state.level)};
    }
    const SampleClass sampleClass = classifyQualitySample(sample, state.level, now - state.startedAt);
    int target = state.level;
    switch (sampleClass.kind) {
        case SampleKind::Severe:
        case SampleKind::Poor:
        case SampleKind::Limited:
            if (sampleClass.kind == SampleKind::Limited) {
                ++next.limitedRun;
                next.poorRun = 0;
            } else {
                ++next.poorRun;
                next.limitedRun = 0;
            }
            next.goodSince.reset();
            if (sampleClass.kind == SampleKind::Severe) {
                target = state.level + 2;
            } else if (sampleClass.kind == SampleKind::Poor && next.poorRun >= 2) {
                target = state.level + 1;
            } else if (sampleClass.kind == SampleKind::Limited && next.limitedRun >= 3) {
                target = state.level + 1;
            }
            target = std::min(target, kQualityMaxLevel);
            if (target != state.level) {
                if (state.lastUpAt && now - *state.lastUpAt <= kQuickDropMs) {
                    next.upHoldMs = std::min(2 * state.upHoldMs, kUpHoldMaxMs);
                }
                next.cause = sampleClass.cause;
            }
            break;
        case SampleKind::Good:
            next.poorRun = 0;
            next.limitedRun = 0;
            if (!next.goodSince) {
                next.goodSince = now;
            }
            if (state.lastChangeAt && state.lastChangeAt == state.lastUpAt &&
                now - *state.lastChangeAt >= kUpHoldResetMs) {
                next.upHoldMs = kUpHoldStartMs;
            }
            if (state.level > 0 && now - *next.goodSince >= next.upHoldMs) {
                target = state.level - 1;
                next.lastUpAt = now;
                if (target == 0) {
                    next.cause.reset();
                }
            }
            break;
        case SampleKind::Neutral:
            next.poorRun = 0;
            next.limitedRun = 0;
            next.goodSince.reset();
            break;
    }
    bool changed = false;
    if (target != state.level) {
        next.level = target;
        next.lastChangeAt = now;
        next.poorRun = 0;
        next.limitedRun = 0;
        next.goodSince.reset();
        changed = true;
    }
    return {next, changed, qualitySettings(QStringLiteral("auto"), next.level)};
}

GovernorState governorMode(const GovernorState& state, const QString& mode, std::int64_t now) {
    const QString normal = normalQualityMode(mode);
    if (normal == state.mode) {
        return state;
    }
    GovernorState next = state;
    next.mode = normal;
    next.level = 0;
    next.poorRun = 0;
    next.limitedRun = 0;
    next.goodSince.reset();
    next.lastUpAt.reset();
    next.cause.reset();
    next.lastChangeAt = now;
    next.upHoldMs = kUpHoldStartMs;
    return next;
}

Json qualityStateMessage(const GovernorState& state, const QualitySettings& settings) {
    return {{"v", 1},
            {"type", "quality.state"},
            {"mode", state.mode.toStdString()},
            {"level", state.level},
            {"cause", state.cause ? Json(state.cause->toStdString()) : Json(nullptr)},
            {"scale", settings.scale},
            {"fps", settings.fps},
            {"maxKbps", settings.maxKbps}};
}

bool validQualityMode(const Json& message) {
    const Json* mode = json::member(message, "mode");
    return json::text(message, "type", 32) == std::optional<std::string>("quality.mode") && mode != nullptr &&
           mode->is_string() && normalQualityMode(*mode) == QString::fromStdString(mode->get<std::string>());
}

bool validQualityState(const Json& message) {
    const Json* mode = json::member(message, "mode");
    if (mode == nullptr || !mode->is_string() ||
        normalQualityMode(*mode) != QString::fromStdString(mode->get<std::string>())) {
        return false;
    }
    if (!intIn(message, "level", 0, kQualityMaxLevel)) {
        return false;
    }
    const Json* cause = json::member(message, "cause");
    if (cause != nullptr && !cause->is_null() && !isCause(*cause)) {
        return false;
    }
    const Json* scale = json::member(message, "scale");
    return scale != nullptr && numberIn(*scale, 1, 16) && intIn(message, "fps", 1, 240) &&
           intIn(message, "maxKbps", 0, 1000000);
}

bool validQualityReport(const Json& message) {
    if (!intIn(message, "freezes", 0, 10000) || !intIn(message, "dropped", 0, 1000000)) {
        return false;
    }
    const Json* fps = json::member(message, "fps");
    return fps == nullptr || fps->is_null() || numberIn(*fps, 0, 1000);
}

QString qualityLabel(const QString& mode, const std::optional<Json>& peerState,
                     const std::optional<ReceivedVideo>& video) {
    const QString normal = normalQualityMode(mode);
    QString name = normal == QLatin1String("quality") ? QStringLiteral("Best quality")
                   : normal == QLatin1String("speed") ? QStringLiteral("Best speed")
                                                      : QStringLiteral("Auto");
    if (peerState && json::text(*peerState, "mode", 16) == std::optional<std::string>("auto") &&
        json::integer(*peerState, "level").value_or(0) > 0) {
        const Json* cause = json::member(*peerState, "cause");
        if (cause != nullptr && isCause(*cause)) {
            const std::string c = cause->get<std::string>();
            const QString text = c == "loss"        ? QStringLiteral("packet loss")
                                 : c == "freeze"    ? QStringLiteral("the picture froze")
                                 : c == "bandwidth" ? QStringLiteral("low bandwidth")
                                                    : QStringLiteral("busy processor");
            name += QStringLiteral(" (lowered: ") + text + QLatin1Char(')');
        }
    }
    QStringList parts{name};
    if (video) {
        if (known(video->width) && known(video->height) && *video->width > 0 && *video->height > 0) {
            parts << QStringLiteral("%1×%2").arg(std::lround(*video->width)).arg(std::lround(*video->height));
        }
        if (known(video->fps)) {
            parts << QStringLiteral("%1 fps").arg(std::lround(*video->fps));
        }
    }
    return parts.join(QStringLiteral(" · "));
}

}  // namespace corvane
