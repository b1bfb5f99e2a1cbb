#include "rtc/sender_parameters.h"

#include <algorithm>
#include <cmath>

namespace corvane::rtc {

namespace {

int evenAtLeast16(double value) {
    const int whole = static_cast<int>(std::lround(value));
    return std::max(16, whole - whole % 2);
}

}  // namespace

EncoderSettings encoderSettings(const SenderParameters& params, QSize sourceSize) {
    EncoderSettings settings;
    settings.targetBitrateBps = params.maxBitrateBps
                                    ? std::clamp(*params.maxBitrateBps, 10'000, kMaxTargetBitrateBps)
                                    : kDefaultTargetBitrateBps;
    if (params.maxFramerate && std::isfinite(*params.maxFramerate)) {
        settings.maxFramerate = std::clamp(static_cast<int>(std::lround(*params.maxFramerate)), 1, 240);
    }
    const double scale =
        std::isfinite(params.scaleResolutionDownBy) ? std::max(1.0, params.scaleResolutionDownBy) : 1.0;
    if (sourceSize.isValid()) {
        settings.size =
            QSize(evenAtLeast16(sourceSize.width() / scale), evenAtLeast16(sourceSize.height() / scale));
    }
    return settings;
}

}  // namespace corvane::rtc
