#pragma once
// Feeds the samples of a capture's tap into a sender's encoder branch, but only once that branch
// reaches webrtcbin: samples pushed earlier would stop it with a not-linked error.
#include <QString>
#include <functional>
#include <memory>

#include "rtc/sample_tap.h"

namespace corvane::rtc {

class TapFeed {
public:
    explicit TapFeed(SampleTap::Listener push) : push_(std::move(push)) {}
    ~TapFeed() { setSource(nullptr, QString()); }
    TapFeed(const TapFeed&) = delete;
    TapFeed& operator=(const TapFeed&) = delete;

    // The branch is linked to webrtcbin from now on.
    void bind();
    bool bound() const { return bound_; }
    // The tap to feed from (none stops feeding), with the id of the track it carries.
    void setSource(std::shared_ptr<SampleTap> tap, QString trackId);
    bool hasSource() const { return source_ != nullptr; }
    const QString& trackId() const { return trackId_; }

private:
    void subscribe();

    SampleTap::Listener push_;
    bool bound_ = false;
    int token_ = 0;
    std::shared_ptr<SampleTap> source_;
    QString trackId_;
};

}  // namespace corvane::rtc
