#include "rtc/remote_streams.h"

#include "rtc/sdp_media.h"

namespace corvane::rtc {

void RemoteStreams::take(const QString& sdp) {
    std::vector<std::optional<QString>> streams;
    for (const MediaSection& section : mediaSections(sdp)) {
        streams.push_back(section.streamId);
    }
    const std::lock_guard lock(mutex_);
    streams_ = std::move(streams);
}

std::optional<QString> RemoteStreams::streamOf(int mline) const {
    const std::lock_guard lock(mutex_);
    if (mline < 0 || mline >= static_cast<int>(streams_.size())) {
        return std::nullopt;
    }
    return streams_[static_cast<std::size_t>(mline)];
}

}  // namespace corvane::rtc
