#include "peer/session_media.h"

#include "quality/quality_loop.h"
#include "rtc/peer_connection.h"
#include "rtc/screen_capture.h"
#include "rtc/sound_capture.h"
#include "rtc/warm_video_encoder.h"

namespace corvane {

void PendingAnswer::complete(const QString& sdp) {
    if (settled_) {
        return;
    }
    settled_ = true;
    sdp_ = sdp;
    emit settled();
}

void PendingAnswer::fail(const QString& why) {
    if (settled_) {
        return;
    }
    settled_ = true;
    failure_ = why;
    emit settled();
}

SessionMedia::SessionMedia() = default;
SessionMedia::~SessionMedia() = default;

}  // namespace corvane
