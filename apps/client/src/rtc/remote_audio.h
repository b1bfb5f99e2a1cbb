#pragma once
// The sound a peer sends, decoded and played on this computer's sound server (or dropped where
// none runs):
//   webrtcbin src pad → queue → rtpopusdepay → opusdec → audioconvert → audioresample → volume → sink
// It starts muted: the session decides when the person may hear it.
#include <gst/gst.h>

#include <QString>
#include <atomic>
#include <memory>

#include "rtc/gst_ref.h"
#include "rtc/stats_shaping.h"

namespace corvane::rtc {

class RemoteAudio {
public:
    // As RemoteVideo: on the streaming thread that announces the pad.
    RemoteAudio(GstElement* pipeline, GstPad* pad);
    ~RemoteAudio();
    RemoteAudio(const RemoteAudio&) = delete;
    RemoteAudio& operator=(const RemoteAudio&) = delete;

    void setPlaying(bool playing);
    bool playing() const;

    // Decoded chunks so far (played or not).
    std::uint64_t decodedChunks() const { return decoded_->load(); }
    StreamFigures figures() const;

private:
    GstRef<GstElement> volume_;
    std::shared_ptr<std::atomic<std::uint64_t>> decoded_ = std::make_shared<std::atomic<std::uint64_t>>(0);
    std::uint32_t ssrc_ = 0;
};

}  // namespace corvane::rtc
