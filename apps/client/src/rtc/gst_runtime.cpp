#include "rtc/gst_runtime.h"

#include <gst/gst.h>
#include <openssl/crypto.h>

#include <QThread>
#include <algorithm>
#include <mutex>

namespace corvane::rtc {

namespace {

// GStreamer's streaming threads (the peer connection's DTLS among them) keep OpenSSL state of their
// own and may still be ending while the process exits. OpenSSL's clean-up at exit would free that
// state under them, or leave them unable to free it; the process's end reclaims it anyway. Set
// before main, ahead of the first use of OpenSSL, which otherwise registers that clean-up.
[[maybe_unused]] const bool kOpenSslLeftToTheExit = OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr) == 1;

}  // namespace

void ensureGstreamer() {
    static std::once_flag once;
    std::call_once(once, [] { gst_init(nullptr, nullptr); });
}

QStringList missingElements() {
    ensureGstreamer();
    static const char* const kNeeded[] = {
        "webrtcbin",    "nicesrc",   "dtlssrtpenc", "sctpenc",      "videoconvert",
        "videoscale",   "videorate", "vp8enc",      "vp8dec",       "rtpvp8pay",
        "rtpvp8depay",  "opusenc",   "opusdec",     "rtpopuspay",   "rtpopusdepay",
        "audiotestsrc", "appsrc",    "appsink",     "audioconvert", "audioresample",
    };
    QStringList missing;
    for (const char* name : kNeeded) {
        if (GstElementFactory* factory = gst_element_factory_find(name)) {
            gst_object_unref(factory);
        } else {
            missing << QString::fromLatin1(name);
        }
    }
    return missing;
}

int codecThreads(int cores) {
    return std::max(1, std::min(2, cores / 2));
}

int codecThreads() {
    return codecThreads(QThread::idealThreadCount());
}

}  // namespace corvane::rtc
