#pragma once
// Facts about a source pad webrtcbin adds for received media.
#include <gst/gst.h>

#include <QString>
#include <cstdint>
#include <optional>

namespace corvane::rtc {

struct RemotePadInfo {
    QString media;         // "video", "audio"
    QString encodingName;  // "VP8", "H264", "OPUS", …
    std::uint32_t ssrc = 0;
    std::optional<int> section;  // m-line index of the pad's transceiver
};

RemotePadInfo remotePadInfo(GstPad* pad);

// Links pad to the sink pad of element `first`; throws RtcError when that fails.
void linkRemotePad(GstPad* pad, GstElement* first);

// Lets the media of pad run into a sink that drops it, for a track that is not played: a source pad
// left unlinked would stop the connection's streaming with "not linked".
void discardRemotePad(GstElement* pipeline, GstPad* pad);

}  // namespace corvane::rtc
