#include "quality/quality_stats.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "corvane/json/strict.h"

namespace corvane {

namespace {

using Json = nlohmann::ordered_json;

std::optional<double> num(const Json& report, const char* key) {
    const Json* value = json::member(report, key);
    if (value == nullptr || !value->is_number()) {
        return std::nullopt;
    }
    const double x = value->get<double>();
    return std::isfinite(x) ? std::optional<double>(x) : std::nullopt;
}

std::string fieldText(const Json& report, const char* key) {
    const Json* value = json::member(report, key);
    if (value == nullptr) {
        return {};
    }
    return value->is_string() ? value->get<std::string>() : value->dump();
}

bool ofType(const Json& report, const char* type) {
    return fieldText(report, "type") == type;
}

bool isVideo(const Json& report) {
    const Json* kind = json::member(report, "kind");
    if (kind == nullptr) {
        kind = json::member(report, "mediaType");
    }
    return kind != nullptr && kind->is_string() && *kind == "video";
}

// The video report of this type that moved the most bytes; a later one wins only when greater.
const Json* busiest(const rtc::StatsReports& stats, const char* type, const char* bytes) {
    const Json* chosen = nullptr;
    double most = 0;
    for (const Json& report : stats) {
        if (!ofType(report, type) || !isVideo(report)) {
            continue;
        }
        const double moved = num(report, bytes).value_or(0);
        if (chosen == nullptr || moved > most) {
            chosen = &report;
            most = moved;
        }
    }
    return chosen;
}

std::optional<double> previousValue(const std::optional<StatCounters>& previous, const char* key) {
    return previous ? previous->values.value(QString::fromLatin1(key)) : std::nullopt;
}

}  // namespace

std::pair<StatCounters, QualitySample> senderQualitySample(const rtc::StatsReports& stats,
                                                           const std::optional<StatCounters>& previous,
                                                           std::int64_t now) {
    std::unordered_map<std::string, const Json*> byId;
    for (const Json& report : stats) {
        byId.emplace(fieldText(report, "id"), &report);
    }
    const Json* outbound = busiest(stats, "outbound-rtp", "bytesSent");
    const Json* remote = nullptr;
    for (const Json& report : stats) {
        if (!ofType(report, "remote-inbound-rtp") || !isVideo(report)) {
            continue;
        }
        if (outbound != nullptr && json::member(report, "localId") != nullptr &&
            fieldText(report, "localId") != fieldText(*outbound, "id")) {
            continue;
        }
        remote = &report;
    }
    const Json* pair = nullptr;
    for (const Json& report : stats) {
        if (ofType(report, "transport") && json::member(report, "selectedCandidatePairId") != nullptr) {
            if (const auto named = byId.find(fieldText(report, "selectedCandidatePairId"));
                named != byId.end()) {
                pair = named->second;
            }
        }
    }
    if (pair == nullptr) {
        for (const Json& report : stats) {
            if (ofType(report, "candidate-pair") && json::boolean(report, "nominated") == true &&
                fieldText(report, "state") == "succeeded") {
                pair = &report;
            }
        }
    }
    const Json none = Json::object();
    const Json& out = outbound != nullptr ? *outbound : none;
    const Json& in = remote != nullptr ? *remote : none;
    const Json& candidate = pair != nullptr ? *pair : none;

    StatCounters counters{now, {}};
    counters.values.insert(QStringLiteral("bytesSent"), num(out, "bytesSent"));
    counters.values.insert(QStringLiteral("packetsSent"), num(out, "packetsSent"));
    counters.values.insert(QStringLiteral("packetsLost"), num(in, "packetsLost"));
    const double elapsed = previous ? static_cast<double>(now - previous->at) / 1000.0 : 0;

    QualitySample sample;
    sample.at = now;
    std::optional<double> loss = num(in, "fractionLost");
    if (!loss && elapsed > 0) {
        const auto sent = counters.values.value(QStringLiteral("packetsSent"));
        const auto lost = counters.values.value(QStringLiteral("packetsLost"));
        const auto sentBefore = previousValue(previous, "packetsSent");
        const auto lostBefore = previousValue(previous, "packetsLost");
        if (sent && lost && sentBefore && lostBefore && *sent > *sentBefore && *lost - *lostBefore >= 0) {
            loss = std::min((*lost - *lostBefore) / (*sent - *sentBefore), 1.0);
        }
    }
    if (loss) {
        sample.loss = std::clamp(*loss, 0.0, 1.0);
    }
    std::optional<double> rtt = num(in, "roundTripTime");
    if (!rtt) {
        rtt = num(candidate, "currentRoundTripTime");
    }
    if (rtt) {
        sample.rttMs = static_cast<int>(std::lround(1000 * *rtt));
    }
    if (const auto available = num(candidate, "availableOutgoingBitrate")) {
        sample.availableKbps = static_cast<int>(std::lround(*available / 1000));
    }
    const auto bytes = counters.values.value(QStringLiteral("bytesSent"));
    const auto bytesBefore = previousValue(previous, "bytesSent");
    if (elapsed > 0 && bytes && bytesBefore) {
        sample.sentKbps =
            std::max(0, static_cast<int>(std::lround((*bytes - *bytesBefore) * 8 / elapsed / 1000)));
    }
    const Json* reason = json::member(out, "qualityLimitationReason");
    if (reason != nullptr && reason->is_string()) {
        sample.limitation = QString::fromStdString(reason->get<std::string>());
    }
    sample.fps = num(out, "framesPerSecond");
    sample.width = num(out, "frameWidth");
    sample.height = num(out, "frameHeight");
    if (json::member(out, "mediaSourceId") != nullptr) {
        if (const auto source = byId.find(fieldText(out, "mediaSourceId")); source != byId.end()) {
            sample.sourceFps = num(*source->second, "framesPerSecond");
        }
    }
    return {counters, sample};
}

std::pair<StatCounters, ReceivedVideo> receiverQualitySample(const rtc::StatsReports& stats,
                                                             const std::optional<StatCounters>& previous,
                                                             std::int64_t now) {
    const Json none = Json::object();
    const Json* found = busiest(stats, "inbound-rtp", "bytesReceived");
    const Json& inbound = found != nullptr ? *found : none;
    StatCounters counters{now, {}};
    counters.values.insert(QStringLiteral("freezeCount"), num(inbound, "freezeCount"));
    counters.values.insert(QStringLiteral("framesDropped"), num(inbound, "framesDropped"));
    const auto delta = [&](const char* key) {
        const auto value = counters.values.value(QString::fromLatin1(key));
        const auto before = previousValue(previous, key);
        if (!value || !before) {
            return 0;
        }
        return std::max(0, static_cast<int>(std::lround(*value - *before)));
    };
    ReceivedVideo video;
    video.width = num(inbound, "frameWidth");
    video.height = num(inbound, "frameHeight");
    video.fps = num(inbound, "framesPerSecond");
    video.freezes = delta("freezeCount");
    video.dropped = delta("framesDropped");
    return {counters, video};
}

}  // namespace corvane
