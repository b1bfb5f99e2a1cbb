#pragma once
// The stream each media section of the applied remote description puts its track in (a=msid).
// webrtcbin announces received media on a streaming thread, so the record is shared with it and
// guarded; the connection writes it on its own thread just before it applies a description.
#include <mutex>
#include <optional>
#include <vector>

#include <QString>

namespace corvane::rtc {

class RemoteStreams {
public:
    // Takes the streams of every section of sdp, replacing what an earlier description said.
    void take(const QString& sdp);
    // The stream of section mline, or none when the peer named none (or there is no such section).
    std::optional<QString> streamOf(int mline) const;

private:
    mutable std::mutex mutex_;
    std::vector<std::optional<QString>> streams_;
};

}  // namespace corvane::rtc
