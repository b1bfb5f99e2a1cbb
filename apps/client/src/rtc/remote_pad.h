#pragma once
// Facts about a source pad webrtcbin adds for received media.
#include <gst/gst.h>

#include <QString>
#include <cstdint>

namespace corvane::rtc {

struct RemotePadInfo {
    QString media;  // "video", "audio"
    std::uint32_t ssrc = 0;
};

RemotePadInfo remotePadInfo(GstPad* pad);

// Links pad to the sink pad of element `first`; throws RtcError when that fails.
void linkRemotePad(GstPad* pad, GstElement* first);

}  // namespace corvane::rtc
