#pragma once
// Captures one display or one window of the X server into frames (BGRx) on a pipeline of its own,
// so a capture can exist before the peer connection that sends it and can be shown locally too.
// ximagesrc reads the whole region each frame through XShm: with damage tracking on it cost more
// than it saved in measurements.
#include <QObject>
#include <QSize>
#include <QTimer>
#include <atomic>
#include <memory>

#include "rtc/capture_target.h"
#include "rtc/gst_ref.h"
#include "rtc/pipeline_bus_watch.h"
#include "rtc/sample_tap.h"

typedef struct _XDisplay Display;

namespace corvane::rtc {

struct ScreenCaptureOptions {
    int framesPerSecond = 30;
    bool showPointer = true;
    QString xDisplay;  // empty: $DISPLAY
};

class ScreenCapture : public QObject {
    Q_OBJECT
public:
    static constexpr int kWindowCheckMs = 500;

    explicit ScreenCapture(const CaptureTarget& target, const ScreenCaptureOptions& options = {},
                           QObject* parent = nullptr);
    ~ScreenCapture() override;

    // Starts capturing; throws RtcError when the pipeline cannot be built or started, or when
    // another capture of this process runs or is still stopping after a moment (see capture_turn.h).
    void start();

    const CaptureTarget& target() const { return target_; }
    // Every captured frame, on the capture's streaming thread.
    std::shared_ptr<SampleTap> frames() const { return output_->frames; }
    // Identifies this capture as a track (media-source statistics).
    const QString& trackId() const { return trackId_; }
    // Size of the last frame; invalid before the first.
    QSize frameSize() const;

signals:
    // The capture stopped on its own (the window closed, the X server went away).
    void ended(const QString& why);

private:
    // ximagesrc goes on quietly when its window disappears, so a window capture checks itself.
    void checkWindow();
    void end(const QString& why);
    // Stops the pipeline in the background; the next capture may open its display once it is done.
    void letGo();

    // What the streaming thread writes; shared with it so it never touches this object.
    struct Output {
        std::shared_ptr<SampleTap> frames = std::make_shared<SampleTap>();
        std::atomic<int> width = 0;
        std::atomic<int> height = 0;
    };

    CaptureTarget target_;
    ScreenCaptureOptions options_;
    QString trackId_;
    std::shared_ptr<Output> output_ = std::make_shared<Output>();
    GstRef<GstElement> pipeline_;
    std::unique_ptr<PipelineBusWatch> busWatch_;
    Display* windowDisplay_ = nullptr;
    QTimer windowCheck_;
};

}  // namespace corvane::rtc
