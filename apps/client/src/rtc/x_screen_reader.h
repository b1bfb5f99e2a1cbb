#pragma once
// Reads one display region or one window of the X server into BGRx frames on a thread of its own:
// the X server reports each change (XDamage), the reader takes the picture (XShm) as soon as the
// frame rate allows (capture_pacing.h) and hands it on, saying what changed since the frame before
// (changed_area.h). Constructed on the owner's thread (which learns at once whether the capture can
// run); destroying it stops and joins the thread and closes the display, so its owner may do that in
// the background.
#include <QRect>
#include <QSize>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "rtc/capture_target.h"

typedef struct _XDisplay Display;
typedef struct _GstCaps GstCaps;

namespace corvane::rtc {

class CaptureDemand;
class SampleTap;
class ShmFrames;

struct ScreenReaderSetup {
    QByteArray displayName;
    CaptureTarget target;
    int framesPerSecond = 30;
    bool showPointer = true;
    int refreshMs = 1000;  // an unchanged screen is read again after this long
};

// Where the frames go; shared with the reader's thread.
struct ScreenReaderOutput {
    std::shared_ptr<SampleTap> frames;
    std::shared_ptr<CaptureDemand> demand;
    std::atomic<int> width = 0;
    std::atomic<int> height = 0;
};

// The caps of the frames read from an area of this size (a new reference).
GstCaps* screenFrameCaps(QSize size, int framesPerSecond);

class XScreenReader {
public:
    // Opens the display and sets up the reading; throws RtcError when that cannot be done.
    // ended runs on the reader's thread when the X server goes away.
    XScreenReader(ScreenReaderSetup setup, std::shared_ptr<ScreenReaderOutput> output,
                  std::function<void(const QString&)> ended);
    ~XScreenReader();
    XScreenReader(const XScreenReader&) = delete;
    XScreenReader& operator=(const XScreenReader&) = delete;

    void start();

private:
    struct X;
    void run();

    ScreenReaderSetup setup_;
    std::shared_ptr<ScreenReaderOutput> output_;
    std::function<void(const QString&)> ended_;
    std::unique_ptr<X> x_;
    int wakeFd_ = -1;
    std::atomic<bool> stop_ = false;
    std::thread thread_;
};

}  // namespace corvane::rtc
