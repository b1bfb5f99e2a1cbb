// The host consent's place in the desk client (session_slot/host_consent.h): its port and the
// forward of the screens' answer.
#include "desk/desk_client.h"
#include "desk/desk_client_parts.h"
#include "peer/session_media.h"
#include "rtc/screen_capture.h"
#include "rtc/sound_capture.h"
#include "session_slot/host_consent.h"

namespace corvane {

void DeskClient::setUpConsent() {
    parts_->consent = std::make_unique<HostConsent>(
        *parts_->slot,
        ConsentPort{
            .post = [this](QString path, Json body) { return api("POST", std::move(path), std::move(body)); },
            .updateRequired = [this] { return updateRequired(); },
            .canShareAudio = [this] { return canShareAudio(); },
            .capture = [this](std::optional<QString> displayId, bool audio) -> QCoro::Task<bool> {
                if (!captureScreen) {
                    co_return false;
                }
                co_return co_await captureScreen(*this, std::move(displayId), audio);
            },
            .releaseCapture =
                [this](const QString& id) {
                    if (media().sessionId == id && (media().screen || media().sound)) {
                        media().screen.reset();
                        media().sound.reset();
                        emit changed();
                    }
                },
            .dropPendingCapture = [this] { dropPendingCapture(); },
            .consentControl = [this](bool chosen) { return parts_->input->consentControl(chosen); },
            .localCapabilities = [this] { return localCapabilities(); },
            .localNotify = [this](const QString& text) { localNotify(text); },
            .end = [this](QString reason,
                          EndOptions options) { return end(std::move(reason), std::move(options)); },
        });
}

QCoro::Task<> DeskClient::consent(bool accept, std::optional<QString> sessionId, ConsentChoice choice,
                                  std::optional<QString> displayId) {
    return parts_->consent->consent(accept, std::move(sessionId), choice, std::move(displayId));
}

}  // namespace corvane
