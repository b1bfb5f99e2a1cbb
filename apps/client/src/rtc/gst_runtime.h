#pragma once
// The process-wide GStreamer set-up this layer relies on.
#include <QStringList>

namespace corvane::rtc {

// Initialises GStreamer once per process (safe to call from any thread, any number of times), and
// has the process's large blocks (pictures, codec state) freed back to the system.
void ensureGstreamer();

// The element factories this layer builds pipelines from that are not installed.
QStringList missingElements();

// Threads for one encoder, decoder or converter: min(2, cores / 2), at least 1. More threads than
// cores make VP8 collapse (6 fps instead of 30 on two cores), and encoder and converter run at once.
int codecThreads(int cores);
int codecThreads();

}  // namespace corvane::rtc
