#include "session/peer_disconnect.h"

namespace corvane {

bool explainsReplacement(const PeerDisconnect& record, int generation, std::chrono::milliseconds now,
                         const QString& hostNotice, const QString& display) {
    using namespace std::chrono_literals;
    if (record.generation != generation || now < record.at || now - record.at > 10s) {
        return false;
    }
    return record.host ? hostNotice == record.hostNotice : display == record.display;
}

}  // namespace corvane
