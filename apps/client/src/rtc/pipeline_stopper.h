#pragma once
// Stops a pipeline without blocking the UI thread. Setting a pipeline to NULL waits for its
// streaming threads, and a stuck element (an X server that stopped answering, a sound server that
// hangs) would freeze the application; so the state change runs on a thread of its own and the
// caller waits a bounded time for it.
#include <gst/gst.h>

#include <QCoroTask>
#include <chrono>
#include <functional>

#include "rtc/gst_ref.h"

namespace corvane::rtc {

// Runs on the stopping thread just before the pipeline is set to NULL.
using BeforeStop = std::function<void(GstElement*)>;

// True when the pipeline reached NULL within limit; otherwise it goes on stopping in the background
// and is released when it gets there.
QCoro::Task<bool> stopPipeline(GstRef<GstElement> pipeline, std::chrono::milliseconds limit,
                               BeforeStop before = {});

// Runs stop on a thread of its own; the process exit waits a while for it, like for a pipeline.
void stopInBackground(std::function<void()> stop);

// Stops and releases the pipeline in the background; for destructors, which cannot wait. stopped,
// when given, runs on the stopping thread once the pipeline (not none) reached NULL and was
// released.
void stopPipelineInBackground(GstRef<GstElement> pipeline, std::function<void()> stopped = {},
                              BeforeStop before = {});

}  // namespace corvane::rtc
