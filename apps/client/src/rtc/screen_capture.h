#pragma once
// Captures one display or one window of the X server into frames (BGRx) on a reader thread of its
// own (x_screen_reader.h), so a capture can exist before the peer connection that sends it and can
// be shown locally too. A change on the screen is read as soon as it happens, at most
// framesPerSecond times a second; an unchanged screen sends a frame only now and then.
#include <QObject>
#include <QSize>
#include <QTimer>
#include <memory>

#include "rtc/capture_demand.h"
#include "rtc/capture_target.h"
#include "rtc/sample_tap.h"
#include "rtc/x_screen_reader.h"

typedef struct _XDisplay Display;

namespace corvane::rtc {

struct ScreenCaptureOptions {
    int framesPerSecond = 30;
    bool showPointer = true;
    QString xDisplay;      // empty: $DISPLAY
    int refreshMs = 1000;  // an unchanged screen sends a frame again after this long
};

class ScreenCapture : public QObject {
    Q_OBJECT
public:
    static constexpr int kWindowCheckMs = 500;

    explicit ScreenCapture(const CaptureTarget& target, const ScreenCaptureOptions& options = {},
                           QObject* parent = nullptr);
    ~ScreenCapture() override;

    // Starts capturing; throws RtcError when the X server cannot be read, or when
    // another capture of this process runs or is still stopping after a moment (see capture_turn.h).
    void start();

    const CaptureTarget& target() const { return target_; }
    // Every captured frame, on the capture's reader thread. Buffer timestamps are times of the
    // system clock every pipeline shares (sample_clock.h).
    std::shared_ptr<SampleTap> frames() const { return output_->frames; }
    // What the consumer asks of the reader: a lower frame rate, a fresh frame.
    std::shared_ptr<CaptureDemand> demand() const { return output_->demand; }
    // Identifies this capture as a track (media-source statistics).
    const QString& trackId() const { return trackId_; }
    // Size of the last frame; invalid before the first.
    QSize frameSize() const;

signals:
    // The capture stopped on its own (the window closed, the X server went away).
    void ended(const QString& why);

private:
    // A window that disappears only stops reporting changes, so a window capture checks itself.
    void checkWindow();
    void end(const QString& why);
    // Stops the reader in the background; the next capture may open its display once it is done.
    void letGo();

    CaptureTarget target_;
    ScreenCaptureOptions options_;
    QString trackId_;
    // What the reader thread writes; shared with it so it never touches this object.
    std::shared_ptr<ScreenReaderOutput> output_;
    std::unique_ptr<XScreenReader> reader_;
    Display* windowDisplay_ = nullptr;
    QTimer windowCheck_;
};

}  // namespace corvane::rtc
