#pragma once
// The video a peer sends, decoded: the controller's view of the host's screen.
//   webrtcbin src pad → queue → rtpvp8depay → vp8dec → appsink (I420) → the view's BGRx
// Each decoded picture is compared with the one before (frame_difference.h) and only the blocks
// that differ are converted into the view's BGRx (kept_frames.h); each frame says which those are.
// The depayloader asks for a key frame after a loss instead of showing a broken picture. Frames go
// out on a tap (for renderers; it keeps the newest for a view that attaches late) and are counted
// for the statistics webrtcbin does not give.
#include <gst/gst.h>

#include <QString>
#include <memory>

#include "rtc/stats_shaping.h"

namespace corvane::rtc {

class SampleTap;

class RemoteVideo {
public:
    // Builds and links the branch for webrtcbin's new source pad; runs on the streaming thread
    // that announces the pad. Throws RtcError when the branch cannot be built.
    RemoteVideo(GstElement* pipeline, GstPad* pad);
    ~RemoteVideo();
    RemoteVideo(const RemoteVideo&) = delete;
    RemoteVideo& operator=(const RemoteVideo&) = delete;

    std::shared_ptr<SampleTap> frames() const;
    StreamFigures figures() const;

    struct Output;

private:
    std::shared_ptr<Output> output_;
    std::uint32_t ssrc_ = 0;
};

}  // namespace corvane::rtc
