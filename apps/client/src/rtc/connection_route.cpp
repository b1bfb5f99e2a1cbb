#include "rtc/connection_route.h"

#include <map>
#include <string>

namespace corvane::rtc {

namespace {

QString textOf(const StatsReport& report, const char* key) {
    if (!report.is_object() || !report.contains(key)) {
        return QString();
    }
    const auto& value = report[key];
    return value.is_string() ? QString::fromStdString(value.get<std::string>())
                             : QString::fromStdString(value.dump());
}

std::string idOf(const StatsReport& report) {
    return textOf(report, "id").toStdString();
}

}  // namespace

bool ConnectionRoute::relayed() const {
    return localType_ == QLatin1String("relay") || remoteType_ == QLatin1String("relay");
}

QString ConnectionRoute::label() const {
    return relayed() ? QStringLiteral("Relayed (TURN)") : QStringLiteral("Direct");
}

QString ConnectionRoute::toString() const {
    QString text = QStringLiteral("local=") + localType_ + QStringLiteral(" remote=") + remoteType_;
    if (!relayProtocol_.isEmpty()) {
        text += QStringLiteral(" relayProtocol=") + relayProtocol_;
    }
    return text;
}

std::optional<ConnectionRoute> selectedRoute(const StatsReports& reports) {
    // Index by id; a later report with an id seen before replaces the earlier one in its place.
    std::vector<const StatsReport*> ordered;
    std::map<std::string, std::size_t> position;
    for (const StatsReport& report : reports) {
        const std::string id = idOf(report);
        if (auto found = position.find(id); found != position.end()) {
            ordered[found->second] = &report;
        } else {
            position.emplace(id, ordered.size());
            ordered.push_back(&report);
        }
    }
    auto lookup = [&](const QString& id) -> const StatsReport* {
        if (id.isEmpty()) {
            return nullptr;
        }
        const auto found = position.find(id.toStdString());
        return found == position.end() ? nullptr : ordered[found->second];
    };
    const StatsReport* pair = nullptr;
    for (const StatsReport* report : ordered) {
        if (textOf(*report, "type") == QLatin1String("transport") &&
            report->contains("selectedCandidatePairId")) {
            if (const StatsReport* chosen = lookup(textOf(*report, "selectedCandidatePairId"))) {
                pair = chosen;
            }
        }
    }
    if (pair == nullptr) {
        for (const StatsReport* report : ordered) {
            if (textOf(*report, "type") == QLatin1String("candidate-pair") &&
                report->value("nominated", nlohmann::ordered_json()) == true &&
                textOf(*report, "state") == QLatin1String("succeeded")) {
                pair = report;
                break;
            }
        }
    }
    if (pair == nullptr) {
        return std::nullopt;
    }
    const StatsReport* local = lookup(textOf(*pair, "localCandidateId"));
    const StatsReport* remote = lookup(textOf(*pair, "remoteCandidateId"));
    if (local == nullptr || remote == nullptr) {
        return std::nullopt;
    }
    return ConnectionRoute(textOf(*local, "candidateType"), textOf(*remote, "candidateType"),
                           textOf(*local, "relayProtocol"));
}

}  // namespace corvane::rtc
