#include "ui/session/surface_port.h"

#include <QPointer>

#include "desk/desk_client.h"
#include "rtc/video_renderer.h"

namespace corvane::ui {

RemoteSurfacePort surfacePortOf(DeskClient& client) {
    const QPointer<DeskClient> self(&client);
    return RemoteSurfacePort{
        .latestFrame =
            [self] {
                return self && self->videoRenderer() ? self->videoRenderer()->latestFrame() : QImage();
            },
        .fittedFrame =
            [self] {
                return self && self->videoRenderer() ? self->videoRenderer()->fittedFrame() : QImage();
            },
        .fitInto =
            [self](QSize box) {
                if (self && self->videoRenderer()) {
                    self->videoRenderer()->setFitBox(box);
                }
            },
        .streamAttached =
            [self] { return self && self->videoRenderer() && self->videoRenderer()->streamAttached(); },
        .canControl = [self] { return self && self->canControl(); },
        .awaitingAuth = [self] { return self && self->awaitingAuth(); },
        .authStatus = [self] { return self ? self->authStatus() : QString(); },
        .sessionLive = [self] { return self && self->active(); },
        .sendInput =
            [self](const json::Json& event) {
                if (self) {
                    self->sendInput(event);
                }
            },
    };
}

}  // namespace corvane::ui
