#pragma once
// Shows a video source in the UI: keeps the latest frame as a QImage (sharing the decoder's
// memory), with its size, and tells when a new one arrived. Frames that arrive faster than the UI
// takes them replace each other; only the newest is kept. When the view says which box it fits the
// picture into, each frame is also scaled once to fit it on the source's streaming thread, so the
// UI thread only copies the fitted frame to the screen.
#include <QImage>
#include <QObject>
#include <memory>

namespace corvane::rtc {

class SampleTap;

class VideoRenderer : public QObject {
    Q_OBJECT
public:
    explicit VideoRenderer(QObject* parent = nullptr);
    ~VideoRenderer() override;

    // Shows source's frames from now on (a remote video or a local capture); none detaches. The
    // last frame stays until the next one arrives or the source is detached.
    void setSource(std::shared_ptr<SampleTap> source);
    bool streamAttached() const { return source_ != nullptr; }

    // The box, in device pixels, the view fits the picture into (empty: none). Frames that arrive
    // from now on are also fitted into it.
    void setFitBox(QSize box);

    // Null before the first frame.
    QImage latestFrame() const { return frame_; }
    QSize frameSize() const { return frame_.size(); }
    // The latest frame fitted into the fit box as it stood when the frame arrived (FrameFitter);
    // null without a box.
    QImage fittedFrame() const { return fitted_; }

    struct Mailbox;

signals:
    void frameChanged();
    void attachedChanged(bool attached);

private:
    void takeFrame();

    std::shared_ptr<Mailbox> mailbox_;
    std::shared_ptr<SampleTap> source_;
    int token_ = 0;
    QImage frame_;
    QImage fitted_;
};

}  // namespace corvane::rtc
