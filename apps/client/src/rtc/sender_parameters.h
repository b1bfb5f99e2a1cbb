#pragma once
// Sender encoding parameters as the session sets them (one encoding), and what they mean for our own
// encoder branch: webrtcbin has no RTCRtpSender parameters, so the branch realises them itself with
// vp8enc's target bitrate, the capture's frame rate and videoscale caps.
#include <optional>

#include <QSize>

namespace corvane::rtc {

struct SenderParameters {
    std::optional<int> maxBitrateBps;    // none: the branch's default target
    std::optional<double> maxFramerate;  // none: as captured
    double scaleResolutionDownBy = 1.0;  // 1 or more
    bool operator==(const SenderParameters&) const = default;
};

struct EncoderSettings {
    int targetBitrateBps = 0;
    int maxFramerate = 0;  // 0: no limit
    QSize size;            // even, at least 16×16
    bool operator==(const EncoderSettings&) const = default;
};

// The target bitrate when no maximum is set: enough for a sharp 1080p desktop.
constexpr int kDefaultTargetBitrateBps = 8'000'000;
// The highest target the encoder is ever given.
constexpr int kMaxTargetBitrateBps = 50'000'000;

// Settings for a source of sourceSize under params. Out-of-range values are clamped: bitrate to
// 10 kbit/s … 50 Mbit/s, frame rate to 1 … 240, scale to at least 1.
EncoderSettings encoderSettings(const SenderParameters& params, QSize sourceSize);

}  // namespace corvane::rtc
