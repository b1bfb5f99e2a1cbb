#pragma once
// What the remote view reads from and sends to its desk client. A real view takes it from a
// DeskClient (surfacePortOf); tests give a stand-in that records what reaches the input path.
#include <QImage>
#include <functional>

#include "corvane/json/strict.h"

namespace corvane {
class DeskClient;
}

namespace corvane::ui {

struct RemoteSurfacePort {
    // The renderer's newest frame; null before the first.
    std::function<QImage()> latestFrame;
    // The same frame already fitted into the box last given to fitInto (rtc::FrameFitter), or null;
    // it may be of another size when the box changed since the frame arrived. Optional.
    std::function<QImage()> fittedFrame;
    // The box, in device pixels, the view fits frames into from now on (empty: none). Optional.
    std::function<void(QSize box)> fitInto;
    // The renderer has a stream attached.
    std::function<bool()> streamAttached;
    // The client may send input now (never on the host).
    std::function<bool()> canControl;
    // An unattended session that has not signed in to the host yet.
    std::function<bool()> awaitingAuth;
    // Where that sign-in stands, in words; empty when nothing more is known. Optional.
    std::function<QString()> authStatus;
    // The client has a session that is no longer "requested".
    std::function<bool()> sessionLive;
    // DeskClient::sendInput: sent now, queued behind typed text, or dropped without control.
    std::function<void(const json::Json& event)> sendInput;
};

// The port of a desk client; every call is safe after the client is gone.
RemoteSurfacePort surfacePortOf(DeskClient& client);

}  // namespace corvane::ui
