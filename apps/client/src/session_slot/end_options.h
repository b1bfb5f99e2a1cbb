#pragma once
// How a session end came about; the reason itself is separate.
#include <QString>
#include <optional>

namespace corvane {

struct EndOptions {
    std::optional<QString> display;  // a line to show instead of the reason's label
    std::optional<QString> endedBy;  // who ended it, as the service said
    bool fromPeer = false;           // the peer's "stop" ended it
    std::optional<QString> peerEndedBy;
    bool remote = false;  // the service ended it: it need not be told
};

}  // namespace corvane
