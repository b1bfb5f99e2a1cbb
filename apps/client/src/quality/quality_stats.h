#pragma once
// Reading the peer connection's statistics for the quality loop: the host's sample of what it
// sends, the controller's figures of what it receives. Counters are kept between two readings to
// turn totals into rates and deltas.
#include <QHash>
#include <QString>
#include <cstdint>
#include <optional>
#include <utility>

#include "quality/quality_governor.h"
#include "rtc/stats_report.h"

namespace corvane {

struct StatCounters {
    std::int64_t at = 0;
    QHash<QString, std::optional<double>> values;
};

// The host: "bytesSent", "packetsSent" and "packetsLost" are kept.
std::pair<StatCounters, QualitySample> senderQualitySample(const rtc::StatsReports& stats,
                                                           const std::optional<StatCounters>& previous,
                                                           std::int64_t now);

// The controller: "freezeCount" and "framesDropped" are kept.
std::pair<StatCounters, ReceivedVideo> receiverQualitySample(const rtc::StatsReports& stats,
                                                             const std::optional<StatCounters>& previous,
                                                             std::int64_t now);

}  // namespace corvane
