#pragma once
// A session the service ended as "peer_disconnected" naming this desk: the service saw this desk's
// own signalling go, most often because the desk went online somewhere else. When the service's
// "replaced" close follows shortly, the line can say that this desk's session was lost too.
#include <chrono>

#include <QString>

namespace corvane {

struct PeerDisconnect {
    std::chrono::milliseconds at;
    int generation;
    bool host;
    QString hostNotice;  // empty unless this desk hosted the session
    QString display;
};

// Whether the record still explains a replacement seen at `now` on connection `generation`: made on
// that connection at most 10 s before, and the line it left is still the one shown.
bool explainsReplacement(const PeerDisconnect& record, int generation, std::chrono::milliseconds now,
                         const QString& hostNotice, const QString& display);

}  // namespace corvane
