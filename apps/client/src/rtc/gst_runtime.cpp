#include "rtc/gst_runtime.h"

#include <gst/gst.h>
#include <malloc.h>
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

// Blocks from this size on get pages of their own, which go back to the system when freed. glibc
// starts there but raises the size to that of the largest such block freed (up to 32 MiB): after
// the first encoder or decoder is set up again for another picture size, the next one's pictures
// (blocks of 0.3 to 4 MiB, 90 MiB for a VP8 encoder at 1080p) come from the streaming threads'
// heaps instead, and each new size while the machine is busy left tens of MiB there that the
// process never gave back. Fixed, the size stays where glibc starts.
constexpr int kOwnPagesFromBytes = 128 * 1024;

}  // namespace

void ensureGstreamer() {
    static std::once_flag once;
    std::call_once(once, [] {
        mallopt(M_MMAP_THRESHOLD, kOwnPagesFromBytes);
        gst_init(nullptr, nullptr);
    });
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
