// The session ending's place in the desk client (session_slot/session_ending.h): its port and the
// forwards of the calls that end a session or report an end.
#include "desk/desk_client.h"
#include "desk/desk_client_parts.h"
#include "files/file_transfer.h"
#include "session_slot/session_ending.h"

namespace corvane {

void DeskClient::setUpEnding() {
    parts_->ending = std::make_unique<SessionEnding>(
        *parts_->slot, *clock_,
        EndingPort{
            .post =
                [this](QString path, Json body, milliseconds limit) {
                    return apiAs("POST", std::move(path), std::move(body), ApiAuth::Device, limit);
                },
            .online = [this] { return link().online; },
            .generation = [this] { return hub()->link().generation; },
            .graceSeconds = [this] { return hub()->link().graceSeconds; },
            .partnerLost = [this] { return parts_->hold->partnerLost(); },
            .display = [this] { return link().display; },
            .setDisplay = [this](const QString& text) { link().display = text; },
            .hostNotice = [this] { return parts_->notices.hostNotice; },
            .setHostNotice = [this](const QString& text) { setHostNotice(text); },
            .refreshCount = [this] { return refreshCount(); },
            .refresh = [this] { return refresh(); },
            .stopAtOnce =
                [this] {
                    parts_->peer->stopSharing();
                    parts_->input->sessionEnded();
                    parts_->files->sessionEnded();
                    parts_->live->minimizeSessionEnded();
                },
            .sendStop =
                [this](const QString& reason, const EndOptions& options) {
                    parts_->peer->sendStop(reason, options.remote ? options.endedBy : std::nullopt);
                },
            .unattendedEnded = [this](const QString& reason) { return unattendedSessionEnded(reason); },
            .forgetPeerState = [this] { forgetPeerState(); },
            .releasePeer = [this](const QString& id) { parts_->peer->release(id); },
            .changed = [this] { emit changed(); },
        });
}

QCoro::Task<> DeskClient::end(QString reason, EndOptions options) {
    return parts_->ending->end(std::move(reason), std::move(options));
}

}  // namespace corvane
