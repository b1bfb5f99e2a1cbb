#include "unattended/connection_transcript.h"

#include "rtc/peer_connection.h"
#include "unattended/transcript.h"

namespace corvane::unattended {

QCoro::Task<std::optional<QString>> connectionTranscript(rtc::PeerConnection* connection,
                                                         SessionRecord record, bool hosting, QString nonce,
                                                         QString purpose,
                                                         std::function<bool()> stillCurrent) {
    try {
        const rtc::StatsReports reports = co_await connection->stats();
        if (!stillCurrent()) {
            co_return std::nullopt;
        }
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const rtc::StatsReport& report : reports) {
            list.push_back(report);
        }
        const auto prints =
            transcriptFingerprints(connection->localDescription(), connection->remoteDescription(), list);
        if (!prints) {
            co_return std::nullopt;
        }
        const QString hostPrint = hosting ? prints->first : prints->second;
        const QString controllerPrint = hosting ? prints->second : prints->first;
        co_return authTranscript(record.controllerDeviceId, controllerPrint, record.hostDeviceId, hostPrint,
                                 nonce, purpose, record.id);
    } catch (...) {
        co_return std::nullopt;
    }
}

}  // namespace corvane::unattended
